import QtQuick.Window 2.2
import QtQml.Models 2.2
import QtQuick 2.6
import QtQuick.Layouts 1.3
import QtQuick.Controls 1.5
import QtQuick.Controls.Styles 1.4
import OCCT 1.0
import _Velmora 1.0
import "." as QmlVmx

// The product's user interface root: the theme every component reads by name,
// the frameless main window with the viewer and its input handling, and the
// transparent window that previews where a dragged window will snap.
//
// Start-up publishes the storage, scale, settings, placement, log printer,
// language, tree model, tree filter and selection, file-properties and option
// page objects, the product's option page among them, before loading this
// file: they are used as they are. The viewer is called directly: a method
// it lacks is an error of the window, not a silent no-op.
Item {
    id: main_item

    // ---- theme ----
    property string anOCCTver: shape_viewer.GetOcctVersion()
    property string aBuildArch: shape_viewer.GetArchString()
    property string aBuildDate: shape_viewer.GetBuildDate()
    property bool useNativeTextRender: true

    property font font16: Qt.font({ family: tahoma_font.name, pixelSize: dp(16) })
    property font font16_bold: Qt.font({ family: tahoma_font.name, pixelSize: dp(16), bold: true })
    property font font15: Qt.font({ family: tahoma_font.name, pixelSize: dp(15) })
    property font font13: Qt.font({ family: tahoma_font.name, pixelSize: dp(13) })
    property font font13_underline: Qt.font({ family: tahoma_font.name, pixelSize: dp(13), underline: true })
    property font font12: Qt.font({ family: tahoma_font.name, pixelSize: dp(12) })
    property font font11: Qt.font({ family: tahoma_font.name, pixelSize: dp(11) })

    property real maxDialogWidth: 8 * text_with_max_width.averageCharacterWidth * 11
    property real maxDialogHeight: maxDialogWidth * 0.75
    property bool hasMouse: Qt.platform.os !== "android" && Qt.platform.os !== "ios"
    property real aWindowOpacity: 0.9
    property int anAssemblyButtonNb: 5

    property color aDarkColor: "#252525"
    property color aSectionColor: "#424242"
    property color aLightSectionColor: "#565656"
    property color aHiddenItemColor: "#6E6E6E"
    property color aLightColor: "#CCCCCC"
    property color aLightColor2: "#A0A0A0"
    property color aHilightColor: "#B5B5B5"
    property color aVmxBlueColor: "#00aae6"
    property color aVmxLightBlueColor: "#80d5f3"
    property int aeroBorderSize: 3
    property color aPressedSectionColor: Qt.rgba(0, 0.6, 0.8, 0.6)
    property color aPressedSectionColor2: Qt.rgba(0, 0.6, 0.8, 0.4)
    property color aPressedSectionColor3: Qt.rgba(0, 0.6, 0.8, 0.2)
    property color aPressedSectionColor4: Qt.rgba(0, 0.6, 0.8, 0.9)
    property color aTextColor: Qt.rgba(1, 1, 1, 0.85)
    property color aPressedSectionLightColor: "#8EBDCC"
    property color aColorOfLink: "#00a5dc"
    property color anInactiveButtonColor: "#7E7E7E"
    property color aDarkBackgroundColor: Qt.rgba(0, 0, 0, 0.5)
    property int aButtonHeight: dp(48)
    property int aButtonWidth: aButtonHeight
    property bool isFileLoaded: typeof shape_viewer.openedFile === "string" && shape_viewer.openedFile !== ""
    property color aStandardColor: "#ffffff"
    property color aStandardFontColor: "#737373"
    property color aHoveredColor: "#f0f0f0"
    property color anActiveColor: "#dcdcdc"
    property color anActiveFontColor: "#333333"
    property int aDuration: 80
    property color aSeparatorColor: "#e6e6e6"
    property color aBorderColor: "#d9d9d9"
    property int borderSize: 1
    property color activeBorderColor: "grey"
    property int minModelTreeWidth: 221
    property int modelTreeWidth: 221
    property int previousX: 0
    property int previousY: 0
    property int maxAvailableHeight: Screen.desktopAvailableHeight
    property bool dragFromViewport: false
    property real lastExplodeValue: 0

    property Component transparentButtonStyle: ButtonStyle {
        background: Rectangle {
            implicitWidth: aButtonWidth
            implicitHeight: aButtonHeight
            color: "transparent"
        }
    }

    property Component labelButtonStyle: ButtonStyle {
        background: Rectangle {
            implicitHeight: dp(30)
            color: control.pressed ? aPressedSectionColor : aLightColor
        }
        label: Text {
            text: control.text
            font: font12
            renderType: useNativeTextRender ? Text.NativeRendering : Text.QtRendering
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // ---- functions of the theme ----
    function scaleRatioDp() {
        return scaleController.scaleRatioDp()
    }

    function scaleRatio() {
        return scaleController.scaleRatio()
    }

    function dp(theValue) {
        return Math.round(theValue * scaleRatioDp())
    }

    function dp_inv2(theValue) {
        return Math.round(theValue / scaleRatioDp())
    }

    function dp_inv(theValue) {
        return Math.round(theValue / (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1))
    }

    // Appending the language controller's empty text makes every translated
    // binding depend on it, so that a language change re-evaluates them all.
    function cadTr(theText) {
        return theText + langController.emptyString
    }

    function zoomViewerAtPoint(theX, theY, theDelta) {
        shape_viewer.UpdateZoom(theX, theY, theDelta)
    }

    function zoomViewer(theDelta) {
        shape_viewer.UpdateZoom(-1, -1, theDelta)
    }

    function showMessage(theTitle, theMessage) {
        if (!error_dialog.visible) {
            error_dialog.focusFollower = root_window.activeFocusItem
        }
        error_dialog.title = theTitle
        error_dialog.setContent(theMessage)
        error_dialog.visible = true
    }

    function onErrorMessagePushed(theMessage) {
        showMessage(cadTr(qsTr("Error")), theMessage)
    }

    function onInfoMessagePushed(theMessage) {
        showMessage(cadTr(qsTr("Info")), theMessage)
    }

    function cadRunCommand(theId) {
        return shape_viewer.cadRunCommand(theId)
    }

    // Gives theItem the keys, unless a message box is shown: then theItem gets
    // them when the box closes (a tree shown at the end of a failed import
    // must not take Escape away from the error it reports).
    function focusTo(theItem) {
        if (error_dialog.visible) {
            error_dialog.focusFollower = theItem
        } else {
            theItem.forceActiveFocus()
        }
    }

    function restoreFocus() {
        if (error_dialog.visible) {
            return
        }
        if (progress_dialog.visible) {
            progress_dialog.takeFocus()
        } else if (assembly_window.visible) {
            assembly_window.forceActiveFocus()
        } else {
            root_item.forceActiveFocus()
        }
    }

    FontMetrics {
        id: text_with_max_width
        font: font16
    }

    FontLoader {
        id: tahoma_font
        source: "qrc:/fonts/Tahoma-Regular.ttf"
    }

    FontLoader {
        id: tahoma_bold_font
        source: "qrc:/fonts/Tahoma-Bold.ttf"
    }

    // The log printer may push from any thread; bound handlers are delivered
    // on the GUI thread.
    Connections {
        target: messagePrinter
        function onErrorMessagePushed(theMsg) { main_item.onErrorMessagePushed(theMsg) }
        function onInfoMessagePushed(theMsg) { main_item.onInfoMessagePushed(theMsg) }
    }

    Window {
        id: root_window
        objectName: "rootWindow"
        title: "Velmora Viewer"
        flags: Qt.Window | Qt.FramelessWindowHint
        color: aDarkColor

        // The window's first place until the first save: a snap made before
        // any move must restore the window the user had, not a corner.
        property int lastWinX: startRect.x
        property int lastWinY: startRect.y
        property int lastWinWidth: startRect.width
        property int lastWinHeight: startRect.height
        property bool doubleClickMaximize: false
        property bool isDrag: false
        property int myNavigateMode: KisoViewer.UiNavigateMode_Orbit

        readonly property rect startRect: rootWindowPlacement.windowed()
        x: startRect.x
        y: startRect.y
        width: startRect.width
        height: startRect.height
        minimumWidth: dp(870)
        minimumHeight: dp(480)

        // Moves and resizes reach the placement, so that the rectangle stored
        // at closing is the one the user left the window with.
        onXChanged: rootWindowPlacement.updateLastX(x)
        onYChanged: rootWindowPlacement.updateLastY(y)
        onWidthChanged: rootWindowPlacement.updateLastWidth(width)
        onHeightChanged: rootWindowPlacement.updateLastHeight(height)
        onVisibilityChanged: rootWindowPlacement.updateLastVisibility(visibility)

        onClosing: {
            if (!main_item.hasMouse) {
                return
            }
            rootWindowPlacement.updateWindowed()
            persistentSettings.setValue(PersistentSettings.Storage_Local, "windowVisibility", visibility)
            persistentSettings.setValue(PersistentSettings.Storage_Local, "windowPosition", rootWindowPlacement.windowed())
            // Another program holding the settings file would take these
            // values away with the program: wait for it, or let the user choose.
            if (!settings_lock_box.allowClose()) {
                close.accepted = false
            }
        }

        function saveWindowGeometry() {
            lastWinX = x
            lastWinY = y > 0 ? y : 0
            lastWinWidth = width
            lastWinHeight = height
        }

        function restoreWindowGeometry() {
            visibility = Window.Windowed
            x = lastWinX
            y = lastWinY
            width = lastWinWidth
            height = lastWinHeight
        }

        function timeout(theInterval, theFunction) {
            delay_exec_timer.interval = theInterval
            delay_exec_timer.toRun = theFunction
            delay_exec_timer.restart()
        }

        function setOptions() {
            for (var aRow = 0; aRow < OptionModelvmx.rowCount(); ++aRow) {
                var anIndex = OptionModelvmx.index(aRow, 0)
                onOptionValueChanged(OptionModelvmx.data(anIndex, OptionListModel.IDRole),
                                     OptionModelvmx.data(anIndex, OptionListModel.ValueRole))
            }
        }

        function onOptionValueChanged(theId, theValue) {
            if (theId === OptionIds.isAutoSync) {
                assembly_window.autoSync = theValue
            } else if (theId === OptionIds.isHighLight) {
                shape_viewer_mouse_area.hoverEnabled = main_item.hasMouse ? theValue : false
            }
        }

        function showImportDialog() { shape_viewer.showImportDialog() }
        function closeStudy() { shape_viewer.closeStudy() }
        function makeScreenShot() { shape_viewer.makeScreenShot() }
        function printViewer() { shape_viewer.printViewer() }

        function toggleProperties() {
            if (properties_window_loader.visible) {
                properties_window_loader.visible = false
            } else {
                properties_window_loader.openDialog()
            }
            return properties_window_loader.visible
        }

        function findChildByName(theObject, theName) {
            if (!theObject) {
                return null
            }
            if (theObject.objectName === theName) {
                return theObject
            }
            var aChildren = theObject.children ? theObject.children : []
            for (var i = 0; i < aChildren.length; ++i) {
                var aFound = findChildByName(aChildren[i], theName)
                if (aFound) {
                    return aFound
                }
            }
            return null
        }

        function findChildrenByType(theObject, theType) {
            var aResult = []
            if (!theObject) {
                return aResult
            }
            if (String(theObject).indexOf(theType) === 0) {
                aResult.push(theObject)
            }
            var aChildren = theObject.children ? theObject.children : []
            for (var i = 0; i < aChildren.length; ++i) {
                aResult = aResult.concat(findChildrenByType(aChildren[i], theType))
            }
            return aResult
        }

        function createTitleShort(theOperation, theFileName) {
            if (!theFileName) {
                return ""
            }
            return theOperation ? theOperation + " " + theFileName : theFileName
        }

        function fileURLShortcut(theUrl) {
            var aPath = String(theUrl)
            if (aPath === "\\\\") {
                return "Network"
            }
            var aFolder = storageData.fileDirectory(storageData.decodePath(storageData.removeProtoPrefix(aPath))).toLowerCase()
            var aPairs = storageData.shortcurtStorageListInStr()
            for (var i = 0; i + 1 < aPairs.length; i += 2) {
                var aPrefix = String(aPairs[i]).toLowerCase()
                if (aPrefix !== "" && aFolder.indexOf(aPrefix) === 0) {
                    return aPairs[i + 1] + aFolder.substring(aPrefix.length)
                }
            }
            var aStorages = storageData.storageMapList()
            for (var j = 0; j < aStorages.length; ++j) {
                var aMount = String(aStorages[j].mountPoint).toLowerCase()
                if (aMount !== "" && aMount !== "/" && aFolder.indexOf(aMount) === 0) {
                    return aStorages[j].mountName + aFolder.substring(aMount.length)
                }
            }
            return aFolder
        }

        function activateFlyout(theName) {
            if (tool_bar.state !== theName) {
                tool_bar.state = theName
            } else {
                tool_bar.state = "about"
                tool_bar.state = theName
            }
        }

        Component.onCompleted: {
            OptionModelvmx.optionChanged.connect(onOptionValueChanged)
            assembly_window.changedSelectedIndexes.connect(function() { shape_viewer.onTreeItemsSelected() })
            shape_viewer.objectsSelected.connect(assembly_window.expandAndSelectTreeItems)
            shape_viewer.importFinished.connect(assembly_window.clearFilter)
            setOptions()
        }

        Timer {
            id: delay_exec_timer
            property var toRun: null
            repeat: false
            triggeredOnStart: false
            onTriggered: if (toRun) toRun()
        }

        QmlVmx.WindowFrame {
            anchors.fill: parent
            z: 1001
        }

        Item {
            id: root_item
            anchors.fill: parent
            anchors.margins: borderSize
            focus: true

            property var __currentMinorBar: minor_overflow_bar.visible ? minor_overflow_bar : null

            state: "default"
            states: [
                State { name: "default" },
                State { name: "about" },
                State { name: "settings" }
            ]
            onStateChanged: {
                if (state === "default") {
                    tool_bar.state = "default"
                    about_window.visible = false
                    settings_window.visible = false
                } else if (state === "about") {
                    about_window.visible = true
                    shape_viewer.navigationKeyPressRelease(Qt.Key_Escape)
                } else if (state === "settings") {
                    settings_window.visible = true
                    shape_viewer.navigationKeyPressRelease(Qt.Key_Escape)
                }
            }

            function showTooltip(theText, theItem, theOwner) {
                tooltip_Popup.tooltipText = theText
                var aPos = theItem.mapToItem(root_item, 0, 0)
                var aX = aPos.x + theItem.width + dp(5)
                if (aX + tooltip_Popup.width > root_window.width) {
                    aX = aPos.x - tooltip_Popup.width - dp(5)
                }
                tooltip_Popup.x = aX
                tooltip_Popup.y = aPos.y + (theItem.height - tooltip_Popup.height) / 2
                tooltip_Popup.owner = theOwner
                tooltip_Popup.visible = true
            }

            function hideTooltip(theOwner) {
                if (tooltip_Popup.owner === theOwner) {
                    tooltip_Popup.visible = false
                }
            }

            // Files dropped on the window replace the open model.
            QmlVmx.ModelDropArea {
                id: drop_area
                anchors.fill: parent
                z: 1000
            }

            Timer {
                id: timer
                interval: 2500
            }

            // A half of the window's screen as a plain window, as a drag to
            // that edge gives: a window manager stretches a full-screen
            // window over the whole screen, whatever its size.
            function snapToHalf(theIsRight) {
                if (root_window.visibility === Window.Windowed) {
                    root_window.saveWindowGeometry()
                } else {
                    root_window.visibility = Window.Windowed
                }
                var aHeight = Math.min(Screen.height, Screen.desktopAvailableHeight)
                var aHalf = Math.max(Math.floor(Screen.width / 2), root_window.minimumWidth)
                root_window.x = theIsRight ? Screen.virtualX + Screen.width - aHalf : Screen.virtualX
                root_window.y = Screen.virtualY
                root_window.width = aHalf
                root_window.height = aHeight
            }

            QmlVmx.ToolTip {
                id: tooltip_Popup
                z: 1000
            }

            Keys.onReleased: {
                event.accepted = shape_viewer.navigationKeyReleased(event.key, event.modifiers,
                                                                    event.nativeScanCode, event.isAutoRepeat)
            }

            Keys.onPressed: {
                var isCtrl = (event.modifiers & Qt.ControlModifier) !== 0
                if (isCtrl && (event.key === Qt.Key_Left || event.key === Qt.Key_Right)) {
                    snapToHalf(event.key === Qt.Key_Right)
                }

                var isEscape = event.key === Qt.Key_Escape
                if (isEscape && (root_item.state === "default" || tool_bar.state === "default")) {
                    event.accepted = true
                    TreeSelectionModel.clearSelection()
                    assembly_window.changedSelectedIndexes()
                }
                if (isEscape || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    if (minor_overflow_bar.transformation === "rotate_fps_walk") {
                        visOptionsModel.setOptionValue(OptionIds.navigateMode, KisoViewer.UiNavigateMode_FirstPersonFlight)
                    }
                    if (root_item.state !== "default") {
                        root_item.state = "default"
                        event.accepted = true
                    }
                    if (tool_bar.state !== "default") {
                        tool_bar.state = "default"
                        event.accepted = true
                    }
                }
                if (event.key === Qt.Key_F1 && event.modifiers === Qt.NoModifier) {
                    tool_bar.state = "about"
                    event.accepted = true
                }
                // 1065: the Cyrillic letter on the O key.
                if (isCtrl && (event.key === Qt.Key_O || event.key === 1065)) {
                    root_window.showImportDialog()
                    event.accepted = true
                }
                if (isCtrl && event.key === Qt.Key_P) {
                    root_window.printViewer()
                    event.accepted = true
                }
            }

            KisoViewer {
                id: shape_viewer
                objectName: "kisoviewer"
                anchors.fill: parent
                // Fitting keeps models clear of the band over the view's top.
                mainMenuHeight: tool_bar.height

                Component.onCompleted: {
                    shapePropertiesChanged.connect(properties_window_loader.shapePropertiesChanged)
                    massPropertiesComputed.connect(properties_window_loader.massPropertiesComputed)
                    importFinished.connect(properties_window_loader.shapePropertiesChanged)
                }
            }

            QmlVmx.ViewerConnections {
                target: shape_viewer
            }

            QmlVmx.ContextMenu {
                id: contextMenu
                viewer: shape_viewer
                // A closed pop-up leaves the keys with the window's content
                // item, out of reach of the window's shortcuts.
                onClosed: restoreFocus()
            }

            QmlVmx.ViewerPointerArea {
                id: shape_viewer_mouse_area
                anchors.fill: parent
            }

            // Polygon selection: the first point closes the polygon, the
            // second button drops it.
            Rectangle {
                id: polyselect_button
                visible: false
                z: 30
                width: main_item.hasMouse ? dp(10) : dp(20)
                height: width
                radius: width / 2
                color: polyselect_mouse.pressed ? aPressedSectionColor
                     : (polyselect_mouse.containsMouse ? aPressedSectionColor2 : aColorOfLink)

                function showAt(theX, theY) {
                    if (!visible) {
                        x = theX - width / 2
                        y = theY - height / 2
                        visible = true
                    }
                    polyselect_button_clear.x = theX + dp(10)
                    polyselect_button_clear.y = theY - polyselect_button_clear.height / 2
                    polyselect_button_clear.visible = true
                }

                function hideButton() {
                    visible = false
                }

                onVisibleChanged: {
                    if (!visible) {
                        polyselect_button_clear.visible = false
                        shape_viewer.RemoveTouchPoint(-1, true)
                    }
                }

                MouseArea {
                    id: polyselect_mouse
                    anchors.fill: parent
                    hoverEnabled: main_item.hasMouse
                    onClicked: {
                        polyselect_button.visible = false
                        minor_overflow_bar.undoTransformation()
                    }
                }
            }

            Image {
                id: polyselect_button_clear
                visible: false
                z: 30
                width: dp(24)
                height: dp(24)
                source: scaleController.iconPath("message_hide", 24)

                onVisibleChanged: {
                    if (!visible) {
                        shape_viewer.RemoveTouchPoint(-1, true)
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        polyselect_button.visible = false
                        shape_viewer.clearSelection()
                    }
                }
            }

            Connections {
                target: minor_overflow_bar
                function onTransformationChanged() {
                    polyselect_button.visible = false
                    polyselect_button_clear.visible = false
                }
            }

            QmlVmx.CustomToolBar_vmx {
                id: tool_bar
                viewer: shape_viewer
                z: 10
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
            }

            Item {
                id: main_split
                anchors.top: parent.top
                anchors.topMargin: 61
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                width: minModelTreeWidth
                z: 5

                QmlVmx.AssemblyWindow {
                    id: assembly_window
                    viewer: shape_viewer
                    anchors.top: parent.top
                    anchors.left: parent.left
                    height: main_split.height
                    width: minModelTreeWidth
                    onWidthChanged: if (width !== minModelTreeWidth) width = minModelTreeWidth
                }
            }

            QmlVmx.SideBar {
                id: side_bar
                z: 20
                x: tool_bar.x
                y: tool_bar.y + tool_bar.height
                height: assembly_window.height - 1
                // The close button's way: the placement is stored, and a
                // settings file held by another program is waited for.
                onQuitRequested: tool_bar.closeWindow()
            }

            QmlVmx.MinorOverflowBar {
                id: minor_overflow_bar
                z: 5
                anchors.top: parent.top
                anchors.right: parent.right
            }

            QmlVmx.PropsDialog {
                id: properties_window_loader
                viewer: shape_viewer
                selectionModel: TreeSelectionModel
                treeModel: TreeModel
            }

            QmlVmx.AboutWindow_vmx {
                id: about_window
                viewer: shape_viewer
                onCloseRequested: root_item.state = "default"
            }

            QmlVmx.SettingsWindow_vmx {
                id: settings_window
            }

            QmlVmx.ProgressDialog_vmx {
                id: progress_dialog
                anchors.top: tool_bar.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 1
                anchors.rightMargin: 1
                anchors.bottomMargin: 1

                onVisibleChanged: {
                    if (visible) {
                        shape_viewer.SetTaskBarProgress(0)
                        shape_viewer.SetKeepScreenOn(true)
                        startAnimation()
                        tool_bar.state = "loading"
                        assembly_window.visible = false
                    } else {
                        shape_viewer.SetTaskBarProgress(-1)
                        shape_viewer.SetKeepScreenOn(false)
                        tool_bar.state = "default"
                        // A cancelled import never fills the line: the tree
                        // panel comes back with the band, not with the line.
                        assembly_window.visible = true
                    }
                }
                onProgressValueUpdate: shape_viewer.SetTaskBarProgress(progressValue)
                onProgressAnimationFinished: {
                    shape_viewer.importAnimationFinished()
                    assembly_window.visible = true
                }
                onClosed: shape_viewer.OnProgressAbort()
            }

            QmlVmx.UserDialog {
                id: error_dialog
                z: 100
                closeButton: true
            }

            // The strip lies in a window of its own over the main window's
            // top right, below the tool bar (whose window buttons stay within
            // reach): the options, about and mass-properties windows opened
            // over that place would otherwise hide it and the choice it asks
            // for. It is raised over each of them as it shows.
            Window {
                id: settings_lock_window
                objectName: "settingsLockWindow"
                title: root_window.title
                flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
                color: settings_lock_box.color
                visible: settings_lock_box.visible && root_window.visible
                         && root_window.visibility !== Window.Minimized
                x: root_window.x + root_window.width - width - borderSize - dp(10)
                y: root_window.y + borderSize + tool_bar.height + dp(10)
                width: settings_lock_box.width
                height: settings_lock_box.height

                // A window shown in the same pass is mapped after this call
                // would run: raising waits for the pass to end.
                function keepAbove() {
                    if (visible) {
                        raise()
                    }
                }

                onVisibleChanged: Qt.callLater(keepAbove)

                Connections {
                    target: settings_window
                    function onVisibleChanged() { Qt.callLater(settings_lock_window.keepAbove) }
                    function onActiveChanged() { Qt.callLater(settings_lock_window.keepAbove) }
                }
                Connections {
                    target: about_window
                    function onVisibleChanged() { Qt.callLater(settings_lock_window.keepAbove) }
                    function onActiveChanged() { Qt.callLater(settings_lock_window.keepAbove) }
                }
                Connections {
                    target: properties_window_loader
                    function onVisibleChanged() { Qt.callLater(settings_lock_window.keepAbove) }
                    function onActiveChanged() { Qt.callLater(settings_lock_window.keepAbove) }
                }

                QmlVmx.SettingsLockBox {
                    id: settings_lock_box
                    settings: persistentSettings
                    width: Math.min(dp(460), root_window.width - dp(20))
                    onCloseRequested: tool_bar.closeWindow()
                }
            }
        }
    }

    QmlVmx.AeroSnapWindow {
        id: aeroSnap
        objectName: "aeroWindow"
    }
}
