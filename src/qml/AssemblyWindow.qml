import QtQuick 2.6
import QtQuick.Controls 1.5
import QtQuick.Controls.Styles 1.4

// The model tree panel at the left of the main window: a search box that
// narrows the tree, and the tree whose selection is the application's.
Rectangle {
    id: assembly_window

    readonly property color __hoverColor: Qt.rgba(240 / 255, 240 / 255, 240 / 255, 0.9)
    readonly property color __standardColor: Qt.rgba(240 / 255, 240 / 255, 240 / 255, 0.65)
    // Scroll to the selection when shown and when the viewer selects.
    property bool autoSync: false
    property var model: TreeModelProxy
    // The viewer item the tree works on.
    property var viewer: null
    // Rows shown now, kept by the rows themselves: the page of Page Up/Down.
    property int __visibleItemNb: 0
    readonly property int __maxSearchLength: 24
    property string __previousText: ""
    readonly property alias searchText: searchText
    readonly property alias searchIcon: search_icon
    readonly property alias assemblyView: assembly_view

    signal changedSelectedIndexes()
    signal expandAndSelectTreeItems(var theIndexes)

    color: __standardColor
    border.color: aBorderColor
    border.width: dp(1)
    clip: true
    width: Math.min(root_item.width / 2, dp(400))
    implicitHeight: dp(350)

    // After an import: the rows widen the column again, and a single
    // top-level assembly opens.
    function onModelReseted() {
        assembly_view.mainColumn.width = 0
        if (model && model.rowCount() === 1) {
            var aTop = model.index(0, 0)
            if (!assembly_view.isExpanded(aTop)) {
                assembly_view.expand(aTop)
            }
        }
    }

    function startAnimation(theFlag) {
        if (theFlag) {
            if (Math.abs(color.a - 0.65) <= 0.001) {
                animation_inside.start()
            }
        } else {
            animation_outside.start()
        }
    }

    function clearFilter() {
        searchText.text = ""
    }

    function __updateHover() {
        if (!assembly_view.containsMouse && !controlMA.containsMouse && !searchMA.containsMouse
            && !assembly_view.contextVisible) {
            startAnimation(false)
        }
    }

    onVisibleChanged: {
        if (visible && autoSync) {
            assembly_view.scrollToSelected()
        }
    }

    Component.onCompleted: expandAndSelectTreeItems.connect(assembly_view.expandAndSelectItems)

    MultiPointTouchArea {
        anchors.fill: parent
        mouseEnabled: false

        MouseArea {
            id: controlMA
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
            hoverEnabled: true
            onWheel: wheel.accepted = true
            onContainsMouseChanged: {
                if (containsMouse) {
                    assembly_window.startAnimation(true)
                } else {
                    assembly_window.__updateHover()
                }
            }
        }
    }

    Rectangle {
        id: filter_control
        objectName: "filter_control"
        x: dp(20)
        y: dp(15)
        implicitWidth: dp(162)
        implicitHeight: dp(23)
        width: implicitWidth
        height: implicitHeight
        color: "white"
        border.color: "#bdbdbd"
        border.width: dp(1)

        Row {
            anchors.fill: parent
            leftPadding: dp(2)

            TextField {
                id: searchText
                objectName: "searchText"
                height: 17
                width: dp(139)
                anchors.verticalCenter: parent.verticalCenter
                selectByMouse: true
                font: font12
                textColor: anActiveFontColor
                style: TextFieldStyle {
                    padding.left: dp(2)
                    padding.right: 0
                    padding.top: 0
                    padding.bottom: 0
                    background: Rectangle { color: "white"; border.width: 0 }
                }

                // Longer texts are refused whole, typed or pasted; the
                // filter compares with lower-cased names.
                onTextChanged: {
                    if (text.length > assembly_window.__maxSearchLength) {
                        var aCursor = cursorPosition
                        text = assembly_window.__previousText
                        cursorPosition = aCursor > text.length ? text.length : Math.max(0, aCursor - 1)
                        return
                    }
                    assembly_window.__previousText = text
                    if (assembly_window.model) {
                        assembly_window.model.pattern = text.toLowerCase()
                    }
                }
                onAccepted: { }
            }

            CustomImage {
                id: search_icon
                objectName: "searchIcon"
                anchors.verticalCenter: parent.verticalCenter
                height: dp(18)
                width: dp(18)
                fillMode: Image.PreserveAspectFit
                readonly property bool isCancel: searchText.text !== ""
                source: scaleController.iconSVGPath(isCancel ? "vmx_viewer_search_icon_cancel" : "vmx_viewer_search_icon")

                MouseArea {
                    objectName: "searchIconArea"
                    anchors.fill: parent
                    onClicked: {
                        if (search_icon.isCancel) {
                            searchText.text = ""
                        }
                    }
                }
            }
        }

        MouseArea {
            id: searchMA
            anchors.fill: parent
            hoverEnabled: true
            propagateComposedEvents: true
            onPressed: mouse.accepted = false
            onReleased: mouse.accepted = false
            onClicked: mouse.accepted = false
            onDoubleClicked: mouse.accepted = false
            onPressAndHold: mouse.accepted = false
            onContainsMouseChanged: {
                if (!containsMouse) {
                    assembly_window.__updateHover()
                }
            }
        }
    }

    AssemblyView {
        id: assembly_view
        objectName: "assembly_view"
        viewer: assembly_window.viewer
        anchors.top: filter_control.bottom
        anchors.topMargin: dp(15)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        onContainsMouseChanged: {
            if (containsMouse) {
                assembly_window.startAnimation(true)
            } else {
                assembly_window.__updateHover()
            }
        }
        onContextVisibleChanged: assembly_window.__updateHover()
    }

    ColorAnimation {
        id: animation_inside
        target: assembly_window
        property: "color"
        from: assembly_window.__standardColor
        to: assembly_window.__hoverColor
        duration: 200
        easing.type: Easing.InOutQuad
    }

    ColorAnimation {
        id: animation_outside
        target: assembly_window
        property: "color"
        from: assembly_window.__hoverColor
        to: assembly_window.__standardColor
        duration: 200
        easing.type: Easing.InOutQuad
    }
}
