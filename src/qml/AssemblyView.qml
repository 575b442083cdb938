import QtQuick 2.6
import QtQuick.Controls 1.5
import QtQuick.Controls.Styles 1.4
import QtQml.Models 2.2

// The assembly tree: one row per item of the filtered tree model, its
// selection the application's selection (TreeSelectionModel over the same
// proxy object as the view's model).
Item {
    id: assembly_root

    // The viewer item: a double click fits it to the selection, the menu offers its entries.
    property var viewer: null
    property bool contextVisible: false
    // The model index under the mouse; null when there is none.
    property var hover: null
    property alias containsMouse: mouseArea_AssemblyView.containsMouse
    property alias mainColumn: table_name
    readonly property alias treeView: treeview_Assembly
    readonly property alias contextMenu: context_menu

    signal expandAndSelectItems(var theIndexes)

    function isExpanded(theIndex) {
        return treeview_Assembly.isExpanded(theIndex)
    }

    function expand(theIndex) {
        treeview_Assembly.expand(theIndex)
    }

    // Makes the selection's current index the tree's current row, which
    // scrolls it into view.
    function scrollToSelected() {
        var aCurrent = TreeSelectionModel.currentIndex
        var aList = treeview_Assembly.__listView
        for (var aRow = 0; aRow < aList.count; ++aRow) {
            if (treeview_Assembly.__model.mapRowToModelIndex(aRow) === aCurrent) {
                treeview_Assembly.changeCurrentIndexBlocking(aRow)
                return
            }
        }
    }

    // The selection made in the 3D view: its rows are selected and their
    // assemblies opened, unless there are so many that opening them all
    // would flood the panel.
    onExpandAndSelectItems: {
        var aList = (theIndexes && typeof theIndexes === "object" && theIndexes.length !== undefined) ? theIndexes : []
        TreeSelectionModel.setSelectedObjects(aList)
        var aSelected = TreeSelectionModel.selectedIndexes
        if (aSelected.length > 100) {
            return
        }
        for (var i = 0; i < aSelected.length; ++i) {
            var aParent = aSelected[i].parent
            while (aParent.valid && !treeview_Assembly.isExpanded(aParent)) {
                treeview_Assembly.expand(aParent)
                aParent = aParent.parent
            }
            if (assembly_window.autoSync) {
                scrollToSelected()
            }
        }
    }

    // A click on an item: Ctrl toggles it, no modifier selects it alone, any
    // other modifier changes nothing. Returns whether the selection changed.
    function clickItem(theIndex, theRow, theModifiers) {
        if (!theIndex || !theIndex.valid) {
            return false
        }
        var isChanged = false
        if (theModifiers & Qt.ControlModifier) {
            TreeSelectionModel.setCurrentIndex(theIndex, ItemSelectionModel.Toggle)
            isChanged = true
        } else if (theModifiers === Qt.NoModifier) {
            var isAlone = TreeSelectionModel.selectedIndexes.length === 1 && TreeSelectionModel.isSelected(theIndex)
            if (!isAlone) {
                TreeSelectionModel.setCurrentIndex(theIndex, ItemSelectionModel.ClearAndSelect)
                isChanged = true
            }
        }
        if (isChanged) {
            treeview_Assembly.__listView.currentIndex = theRow
            treeview_Assembly.activated(theIndex)
            treeview_Assembly.forceActiveFocus()
        }
        return isChanged
    }

    TreeView {
        id: treeview_Assembly
        objectName: "treeview_Assembly"
        anchors.fill: parent
        anchors.leftMargin: dp(15)
        anchors.bottomMargin: scrollbar_horizontal.visible ? dp(20) : dp(6)
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
        verticalScrollBarPolicy: Qt.ScrollBarAlwaysOff
        headerVisible: false
        backgroundVisible: false
        alternatingRowColors: false
        frameVisible: false
        clip: true
        model: assembly_window.model
        selectionMode: SelectionMode.MultiSelection
        selection: TreeSelectionModel

        property int __textMargin: dp(7)

        // Moves the current row without scrolling the scroller along;
        // whether the current row changed.
        function changeCurrentIndexBlocking(theRow) {
            var aList = __listView
            var anOld = aList.currentIndex
            var aRow = Math.min(theRow, aList.count - 1)
            aRow = Math.max(aRow, 0)
            __scroller.blockUpdates = true
            aList.currentIndex = aRow
            __scroller.blockUpdates = false
            return anOld !== aList.currentIndex
        }

        // The current row alone becomes the selection.
        function updatedSelections() {
            var anIndex = currentIndex
            TreeSelectionModel.setCurrentIndex(anIndex, ItemSelectionModel.ClearAndSelect)
            activated(anIndex)
        }

        // After the reset has reached the view's own row model: expanding
        // before that would be undone by it.
        function __afterModelReset() {
            Qt.callLater(assembly_window.onModelReseted)
        }

        onModelChanged: {
            if (model) {
                model.modelReset.connect(__afterModelReset)
            }
        }
        onActivated: assembly_window.changedSelectedIndexes()
        onVisibleChanged: {
            if (visible) {
                focusTo(treeview_Assembly)
            } else {
                restoreFocus()
            }
        }
        Component.onCompleted: {
            __listView.cacheBuffer = 0
            __listView.highlightMoveDuration = 100
        }

        // The tree's own key handling would toggle rows one by one: these
        // keys move the current row and select it alone.
        Keys.onPressed: {
            var aList = __listView
            var isMoved = false
            switch (event.key) {
            case Qt.Key_Up:
                isMoved = aList.decrementCurrentIndexBlocking()
                break
            case Qt.Key_Down:
                isMoved = aList.incrementCurrentIndexBlocking()
                break
            case Qt.Key_Home:
                isMoved = changeCurrentIndexBlocking(0)
                break
            case Qt.Key_End:
                isMoved = changeCurrentIndexBlocking(aList.count - 1)
                break
            case Qt.Key_PageUp:
                isMoved = changeCurrentIndexBlocking(aList.currentIndex - assembly_window.__visibleItemNb)
                break
            case Qt.Key_PageDown:
                isMoved = changeCurrentIndexBlocking(aList.currentIndex + assembly_window.__visibleItemNb)
                break
            default:
                // Other keys go on to the window (Escape clears the selection).
                event.accepted = false
                return
            }
            event.accepted = true
            if (isMoved) {
                updatedSelections()
            }
        }

        TableViewColumn {
            id: table_name
            role: "comp"
            width: 0
        }

        style: TreeViewStyle {
            activateItemOnSingleClick: true
            indentation: dp(20)
            backgroundColor: "transparent"
            alternateBackgroundColor: "transparent"
            frame: Item { }

            rowDelegate: Item {
                id: row_cell
                height: styleData.row === 0 ? dp(27) : dp(25)
                // Rows of the list count themselves while shown; the filler
                // rows below the last one have no row number and do not.
                property bool __counted: false

                function recount() {
                    var isShown = visible && typeof styleData.row === "number" && styleData.row >= 0
                    if (isShown !== __counted) {
                        __counted = isShown
                        assembly_window.__visibleItemNb += isShown ? 1 : -1
                    }
                }

                onVisibleChanged: recount()
                Component.onCompleted: recount()
                Component.onDestruction: {
                    if (__counted) {
                        assembly_window.__visibleItemNb -= 1
                    }
                }
            }

            branchDelegate: Item {
                id: expander
                objectName: "expander_" + styleData.row
                width: dp(15)
                height: dp(15)
                readonly property bool isTop: styleData.depth === 0
                readonly property bool isShown: !styleData.value || styleData.value.visible !== false
                readonly property bool isHovered: assembly_root.hover !== null && styleData.index === assembly_root.hover

                function iconName() {
                    var aBase = styleData.isExpanded ? "vmxviewer_node_collapse" : "vmxviewer_node_expand"
                    if (isHovered) {
                        return aBase + "_hover"
                    }
                    return isShown ? aBase : aBase + "_invisible"
                }

                CustomImage {
                    x: -dp(5)
                    width: dp(15)
                    height: dp(15)
                    visible: !expander.isTop
                    source: expander.isTop ? "" : scaleController.iconSVGPath(expander.iconName())
                }

                MouseArea {
                    anchors.fill: parent
                    onPressed: {
                        if (expander.isTop) {
                            return
                        }
                        if (styleData.isExpanded) {
                            treeview_Assembly.collapse(styleData.index)
                        } else {
                            treeview_Assembly.expand(styleData.index)
                        }
                    }
                }
            }

            itemDelegate: Item {
                id: item_cell
                readonly property var comp: styleData.value
                readonly property bool isTop: styleData.depth === 0
                readonly property bool isShown: !comp || comp.visible !== false
                // Names come from files: shown as text, line breaks as blanks.
                readonly property string itemName: comp && comp.name ? String(comp.name).replace(/\r\n|\r|\n/g, " ") : ""

                function widen() {
                    if (!visible) {
                        return
                    }
                    var aWidth = (styleData.depth + 1) * dp(20) + item_rect.width
                    if (table_name.width < aWidth) {
                        table_name.width = aWidth
                    }
                }

                onVisibleChanged: widen()
                Component.onCompleted: widen()
                Connections {
                    target: table_name
                    function onWidthChanged() { item_cell.widen() }
                }

                Rectangle {
                    id: item_rect
                    objectName: "itemRect_" + styleData.row
                    x: item_cell.isTop ? -dp(15) : -dp(5)
                    anchors.verticalCenter: parent.verticalCenter
                    width: leafText.implicitWidth + dp(14)
                    height: item_cell.isTop ? dp(20) : dp(18)
                    color: "#f0f0f0"
                    onWidthChanged: item_cell.widen()

                    CustomImage {
                        objectName: "leafIcon"
                        x: -dp(17)
                        anchors.verticalCenter: parent.verticalCenter
                        width: dp(15)
                        height: dp(15)
                        visible: !item_cell.isTop && !styleData.hasChildren
                        source: visible ? scaleController.iconSVGPath(item_cell.isShown ? "vmxviewer_node_end"
                                                                                        : "vmxviewer_node_end_invisible")
                                        : ""
                    }

                    Text {
                        id: leafText
                        objectName: "leafText"
                        x: treeview_Assembly.__textMargin
                        anchors.verticalCenter: parent.verticalCenter
                        text: item_cell.itemName
                        textFormat: Text.PlainText
                        font: item_cell.isTop ? font16 : font12
                        color: styleData.selected ? aVmxBlueColor : (item_cell.isShown ? "#333333" : "#737373")
                        renderType: useNativeTextRender ? Text.NativeRendering : Text.QtRendering
                    }

                    MultiPointTouchArea {
                        anchors.fill: parent
                        mouseEnabled: false
                        maximumTouchPoints: 1
                        property real pressX: 0
                        property real pressY: 0
                        onPressed: {
                            pressX = touchPoints[0].x
                            pressY = touchPoints[0].y
                        }
                        onReleased: {
                            var aPoint = touchPoints[0]
                            if (Math.abs(aPoint.x - pressX) < dp(4) && Math.abs(aPoint.y - pressY) < dp(4)) {
                                TreeSelectionModel.setCurrentIndex(styleData.index, ItemSelectionModel.ClearAndSelect)
                                treeview_Assembly.activated(styleData.index)
                                treeview_Assembly.forceActiveFocus()
                            }
                        }
                    }

                    MouseArea {
                        objectName: "itemMouseArea"
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        propagateComposedEvents: true
                        onClicked: {
                            assembly_root.clickItem(styleData.index, styleData.row, mouse.modifiers)
                            mouse.accepted = mouse.button === Qt.LeftButton
                        }
                        onDoubleClicked: {
                            if (mouse.button === Qt.LeftButton) {
                                viewer.fitSelected()
                            } else {
                                mouse.accepted = false
                            }
                        }
                    }
                }
            }
        }
    }

    // Over the tree, right button only: left clicks reach the rows.
    MouseArea {
        id: mouseArea_AssemblyView
        objectName: "mouseArea_AssemblyView"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        hoverEnabled: true
        propagateComposedEvents: true

        function indexAt(theX, theY) {
            var aPos = mapToItem(treeview_Assembly, theX, theY)
            var anIndex = treeview_Assembly.indexAt(aPos.x, aPos.y)
            return anIndex.valid ? anIndex : null
        }

        onPositionChanged: {
            var anIndex = indexAt(mouse.x, mouse.y)
            if (anIndex !== assembly_root.hover) {
                assembly_root.hover = anIndex
                assembly_root.contextVisible = false
            }
        }
        onEntered: assembly_root.hover = null
        onExited: assembly_root.hover = null
        onClicked: {
            // The row under the pointer is what the menu acts on.
            var anIndex = indexAt(mouse.x, mouse.y)
            if (anIndex !== null) {
                var aPos = mapToItem(treeview_Assembly.__listView.contentItem, mouse.x, mouse.y)
                assembly_root.clickItem(anIndex, treeview_Assembly.__listView.indexAt(0, aPos.y), mouse.modifiers)
            }
            if (context_menu.fill()) {
                context_menu.popup()
                assembly_root.contextVisible = true
            }
        }

        ContextMenu {
            id: context_menu
            // The same viewer the double click fits: it offers the entries.
            viewer: assembly_root.viewer
            onClosed: restoreFocus()
        }
    }

    CustomScrollBar {
        id: scrollbar_vertical
        objectName: "scrollbar_vertical"
        z: 1
        flickable: treeview_Assembly.flickableItem
        anchors.top: parent.top
        anchors.topMargin: dp(8)
        anchors.bottom: treeview_Assembly.bottom
        anchors.left: parent.left
        anchors.leftMargin: dp(5)
    }

    CustomScrollBar {
        id: scrollbar_horizontal
        objectName: "scrollbar_horizontal"
        z: 1
        orientation: Qt.Horizontal
        flickable: treeview_Assembly.flickableItem
        anchors.left: parent.left
        anchors.leftMargin: dp(20)
        anchors.right: parent.right
        anchors.rightMargin: dp(6)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: dp(6)
    }
}
