import QtQuick.Window 2.2
import QtQml.Models 2.2
import QtQuick 2.6
import QtQuick.Layouts 1.3
import QtQuick.Controls 1.5
import QtQuick.Controls.Styles 1.4
import OCCT 1.0
import _Velmora 1.0
import "." as QmlVmx

// A second, complete main window around the bare controller: the product's
// theme and shared panels, its own tool bar (with a measuring panel), the
// about and settings overlays loaded on demand and a plain progress band.
// The program never loads it; it is kept compiled in and working.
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
    // them when the box closes.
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
        if (assembly_window.visible) {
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
        visible: false

        property int lastWinX: startRect.x
        property int lastWinY: startRect.y
        property int lastWinWidth: startRect.width
        property int lastWinHeight: startRect.height
        property bool doubleClickMaximize: false
        property bool isDrag: false

        readonly property rect startRect: rootWindowPlacement.windowed()
        x: startRect.x
        y: startRect.y
        width: startRect.width
        height: startRect.height
        minimumWidth: dp(870)
        minimumHeight: dp(480)

        // Every move, resize and visibility change reaches the placement.
        onXChanged: rootWindowPlacement.updateLastX(x)
        onYChanged: rootWindowPlacement.updateLastY(y)
        onWidthChanged: rootWindowPlacement.updateLastWidth(width)
        onHeightChanged: rootWindowPlacement.updateLastHeight(height)
        onVisibilityChanged: rootWindowPlacement.updateLastVisibility(visibility)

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

        function activateFlyout(theName) {
            tool_bar.state = tool_bar.state === theName ? "default" : theName
        }

        Component.onCompleted: {
            assembly_window.changedSelectedIndexes.connect(function() { shape_viewer.onTreeItemsSelected() })
        }

        Timer {
            id: delay_exec_timer
            property var toRun: null
            repeat: false
            onTriggered: if (toRun) toRun()
        }

        Item {
            id: root_item
            objectName: "rootItem"
            anchors.fill: parent
            anchors.margins: borderSize
            focus: true

            property var __currentMinorBar: minor_overflow_bar.visible ? minor_overflow_bar : null

            // "default", "about" or "settings": the open overlay.
            state: "default"
            states: [
                State { name: "default" },
                State { name: "about" },
                State { name: "settings" }
            ]

            function showTooltip(theText, theItem, theOwner) {
                tooltip_Popup.tooltipText = theText
                var aPos = theItem.mapToItem(root_item, 0, 0)
                var aX = aPos.x + theItem.width + dp(5)
                if (aX + tooltip_Popup.width > root_window.width) {
                    aX = aPos.x - tooltip_Popup.width - dp(5)
                }
                tooltip_Popup.x = aX
                tooltip_Popup.y = aPos.y
                tooltip_Popup.owner = theOwner
                tooltip_Popup.visible = true
            }

            function hideTooltip(theOwner) {
                if (tooltip_Popup.owner === theOwner) {
                    tooltip_Popup.visible = false
                }
            }

            Timer {
                id: timer
                interval: 2500
            }

            QmlVmx.ToolTip {
                id: tooltip_Popup
                z: 1000
            }

            Keys.onPressed: {
                if (event.key === Qt.Key_Escape && (root_item.state !== "default" || tool_bar.state !== "default")) {
                    root_item.state = "default"
                    tool_bar.state = "default"
                    event.accepted = true
                }
            }
            Keys.onReleased: {
                event.accepted = shape_viewer.navigationKeyReleased(event.key, event.modifiers,
                                                                    event.nativeScanCode, event.isAutoRepeat)
            }

            Corvisto {
                id: shape_viewer
                objectName: "corvisto"
                anchors.fill: parent
                mainMenuHeight: tool_bar.height
            }

            Connections {
                target: shape_viewer
                ignoreUnknownSignals: true
                function onImportExportProcessStarted(theIsProcImport, theProcTypeName, theFilePath) {
                    progress_dialog.processedType = theProcTypeName
                    progress_dialog.processedFilename = storageData.fileName(theFilePath)
                    progress_dialog.visible = true
                }
                function onProgressUpdated(theProgress) { progress_dialog.value = theProgress }
                function onImportFinished() {
                    progress_dialog.visible = false
                    assembly_window.onModelReseted()
                    root_item.forceActiveFocus()
                }
                function onImportAborted() { progress_dialog.visible = false }
            }

            QmlVmx.ContextMenu {
                id: contextMenu
                viewer: shape_viewer
                // A closed pop-up leaves the keys with the window's content
                // item, out of reach of the window's shortcuts.
                onClosed: restoreFocus()
            }

            MouseArea {
                id: shape_viewer_mouse_area
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
                hoverEnabled: true

                function flags(theMouse) {
                    return theMouse.source === Qt.MouseEventNotSynthesized
                           ? Corvisto.MouseSource_PreciseDevice : Corvisto.MouseSource_Emulated
                }

                onPressed: {
                    root_item.forceActiveFocus()
                    shape_viewer.mouseButtonPressed(Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                                                    flags(mouse), minor_overflow_bar.transformation)
                }
                onDoubleClicked: shape_viewer.mouseButtonDoubleClicked(Qt.point(mouse.x, mouse.y), mouse.buttons,
                                                                       mouse.modifiers, flags(mouse), minor_overflow_bar.transformation)
                onPositionChanged: shape_viewer.mousePositionChanged(Qt.point(mouse.x, mouse.y), mouse.buttons,
                                                                     mouse.modifiers, flags(mouse), minor_overflow_bar.transformation,
                                                                     shape_viewer_mouse_area)
                onReleased: {
                    if (mouse.button === Qt.RightButton && contextMenu.fill()) {
                        contextMenu.popup()
                    }
                    shape_viewer.mouseButtonReleased(Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                                                     flags(mouse), minor_overflow_bar.transformation)
                }
                onWheel: zoomViewerAtPoint(wheel.x, wheel.y, scaleRatio() * wheel.angleDelta.y / 8)
            }

            QmlVmx.CustomToolBar {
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
                }
            }

            QmlVmx.SideBar {
                id: side_bar
                z: 20
                x: tool_bar.x
                y: tool_bar.y + tool_bar.height
                height: assembly_window.height - 1
                // Closing first stores the window's placement and visibility,
                // which quitting alone would skip.
                onQuitRequested: {
                    root_window.close()
                    Qt.quit()
                }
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

            // The overlays, right of the view, are built when opened.
            Loader {
                id: about_window
                objectName: "aboutLoader"
                anchors.top: tool_bar.bottom
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: Math.max(dp(420), parent.width * 0.45)
                z: 30
                active: root_item.state === "about"
                source: "AboutWindow.qml"
                onLoaded: item.viewer = shape_viewer
                Connections {
                    target: about_window.item
                    function onCloseRequested() { root_item.state = "default" }
                }
            }

            Loader {
                id: settings_window
                objectName: "settingsLoader"
                anchors.top: tool_bar.bottom
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: Math.max(dp(420), parent.width * 0.45)
                z: 30
                active: root_item.state === "settings"
                source: "SettingsWindow.qml"
                Connections {
                    target: settings_window.item
                    function onCloseRequested() { root_item.state = "default" }
                }
            }

            QmlVmx.ProgressDialog {
                id: progress_dialog
                anchors.top: tool_bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                z: 40
                visible: false
                onCanceled: shape_viewer.OnProgressAbort()
            }

            QmlVmx.UserDialog {
                id: error_dialog
                z: 100
                closeButton: true
            }
        }
    }
}
