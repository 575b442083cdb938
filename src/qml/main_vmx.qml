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
// page objects before loading this file: they are used as they are. The
// product options model may be missing: every use of it is guarded by
// typeof, with a neutral fallback. The viewer is called directly for what it has, through
// viewerCall() for what it does not have yet.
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

    // Calls the viewer's method theName with the arguments after it, when the
    // viewer has that method; otherwise does nothing and returns undefined.
    // The viewer gains its pointer, touch, selection and key methods one by
    // one: the window keeps working without them, and each call starts
    // working as soon as its method exists.
    function viewerCall(theName) {
        var aMethod = shape_viewer[theName]
        if (typeof aMethod !== "function") {
            return undefined
        }
        return aMethod.apply(shape_viewer, Array.prototype.slice.call(arguments, 1))
    }

    function zoomViewerAtPoint(theX, theY, theDelta) {
        viewerCall("UpdateZoom", theX, theY, theDelta)
    }

    function zoomViewer(theDelta) {
        viewerCall("UpdateZoom", -1, -1, theDelta)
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
        return viewerCall("cadRunCommand", theId)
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
        ignoreUnknownSignals: true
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
            if (typeof OptionModelvmx === "undefined" || !OptionModelvmx) {
                return
            }
            for (var aRow = 0; aRow < OptionModelvmx.rowCount(); ++aRow) {
                var anIndex = OptionModelvmx.index(aRow, 0)
                onOptionValueChanged(OptionModelvmx.data(anIndex, OptionListModel.IDRole),
                                     OptionModelvmx.data(anIndex, OptionListModel.ValueRole))
            }
        }

        function onOptionValueChanged(theId, theValue) {
            if (theId === "isAutoSync") {
                assembly_window.autoSync = theValue
            } else if (theId === "isHighLight") {
                shape_viewer_mouse_area.hoverEnabled = main_item.hasMouse ? theValue : false
            }
        }

        function showImportDialog() { viewerCall("showImportDialog") }
        function closeStudy() { shape_viewer.closeStudy() }
        function makeScreenShot() { viewerCall("makeScreenShot") }
        function printViewer() { viewerCall("printViewer") }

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
            if (typeof OptionModelvmx !== "undefined" && OptionModelvmx) {
                OptionModelvmx.optionChanged.connect(onOptionValueChanged)
            }
            assembly_window.changedSelectedIndexes.connect(function() { viewerCall("onTreeItemsSelected") })
            if (typeof shape_viewer.objectsSelected === "function") {
                shape_viewer.objectsSelected.connect(assembly_window.expandAndSelectTreeItems)
            }
            if (typeof shape_viewer.importFinished === "function") {
                shape_viewer.importFinished.connect(assembly_window.clearFilter)
            }
            setOptions()
        }

        Timer {
            id: delay_exec_timer
            property var toRun: null
            repeat: false
            triggeredOnStart: false
            onTriggered: if (toRun) toRun()
        }

        Rectangle {
            id: topBorderColor
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: borderSize
            color: activeBorderColor
            z: 1001
        }

        Rectangle {
            id: bottomBorderColor
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: borderSize
            color: activeBorderColor
            z: 1001
        }

        Rectangle {
            id: leftBorderColor
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: borderSize
            color: activeBorderColor
            z: 1001
        }

        Rectangle {
            id: rightBorderColor
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: borderSize
            color: activeBorderColor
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
                    viewerCall("navigationKeyPressRelease", Qt.Key_Escape)
                } else if (state === "settings") {
                    settings_window.visible = true
                    viewerCall("navigationKeyPressRelease", Qt.Key_Escape)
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
            DropArea {
                id: drop_area
                anchors.fill: parent
                z: 1000
                property var keptUrls: []

                function urlTexts(theUrls) {
                    var aTexts = []
                    for (var i = 0; theUrls && i < theUrls.length; ++i) {
                        aTexts.push(String(theUrls[i]))
                    }
                    return aTexts
                }

                // Local paths of the dropped URLs; empty when any of them is
                // not a local file or is a folder: then nothing is imported.
                function localPaths(theUrls) {
                    var aPaths = []
                    for (var i = 0; i < theUrls.length; ++i) {
                        if (!/^file:/i.test(theUrls[i])) {
                            return []
                        }
                        var aPath = storageData.decodePath(storageData.removeProtoPrefix(theUrls[i]))
                        if (aPath === "" || storageData.fileIsDir(aPath)) {
                            return []
                        }
                        aPaths.push(aPath)
                    }
                    return aPaths
                }

                onEntered: {
                    if (!drag.hasUrls) {
                        drag.accepted = false
                        return
                    }
                    drag.accept(Qt.MoveAction)
                    keptUrls = urlTexts(drag.urls)
                }
                onExited: keptUrls = []
                onDropped: {
                    var aUrls = drop.hasUrls ? urlTexts(drop.urls) : []
                    if (aUrls.length === 0) {
                        aUrls = keptUrls
                    }
                    keptUrls = []
                    if (aUrls.length === 0 || progress_dialog.visible) {
                        drop.accepted = false
                        return
                    }
                    var aPaths = localPaths(aUrls)
                    if (aPaths.length === 0) {
                        drop.accepted = false
                        return
                    }
                    drop.accept(Qt.MoveAction)
                    assembly_window.expandAndSelectTreeItems("")
                    shape_viewer.onFileListImport(aPaths, "", false)
                }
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
                event.accepted = viewerCall("navigationKeyReleased", event.key, event.modifiers,
                                            event.nativeScanCode, event.isAutoRepeat) === true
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
                        visOptionsModel.setOptionValue("navigateMode", KisoViewer.UiNavigateMode_FirstPersonFlight)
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
                    if (typeof shapePropertiesChanged === "function") {
                        shapePropertiesChanged.connect(properties_window_loader.shapePropertiesChanged)
                    }
                    if (typeof massPropertiesComputed === "function") {
                        massPropertiesComputed.connect(properties_window_loader.massPropertiesComputed)
                    }
                    if (typeof importFinished === "function") {
                        importFinished.connect(properties_window_loader.shapePropertiesChanged)
                    }
                }
            }

            // The product viewer's signals arrive with it; until then the
            // bare controller lacks some of them.
            Connections {
                target: shape_viewer
                ignoreUnknownSignals: true
                function onUpdateServerAnswer() { about_window.updateVersionMessage(false) }
                function onImportExportProcessStarted(theIsProcImport, theProcTypeName, theFilePath) {
                    if (theIsProcImport) {
                        tool_bar.state = "default"
                    }
                    progress_dialog.processedType = theProcTypeName
                    progress_dialog.processedFilename = storageData.fileName(theFilePath)
                    progress_dialog.visible = true
                }
                function onProgressUpdated(theProgress) {
                    if (progress_dialog.visible) {
                        progress_dialog.setApplicationProgress(theProgress)
                    }
                }
                function onImportFinished() {
                    progress_dialog.setApplicationProgress(100)
                    // A failed import shows its error first: the message keeps
                    // the keys and hands them to the window when it closes.
                    if (error_dialog.visible) {
                        error_dialog.focusFollower = root_item
                    } else {
                        root_item.forceActiveFocus()
                    }
                    assembly_window.onModelReseted()
                }
                function onImportAborted() { progress_dialog.startFadeAnimation() }
                function onCopyToClipboard(theImage) { viewerCall("OnCopyToClipboard", theImage) }
                function onClickInViewer() {
                    tool_bar.state = "default"
                    side_bar.visible = false
                }
                function onActivateStyle() { root_window.activateFlyout("style") }
                function onActivateOrientation() { root_window.activateFlyout("orientation") }
                function onActivateSection() { root_window.activateFlyout("section") }
                function onActivateExplode() { root_window.activateFlyout("explode") }
                function onActivateMaterials() { root_window.activateFlyout("materials") }
                function onActivateMeasure() { root_window.activateFlyout("measure") }
                function onActivateMassProps() { properties_window_loader.openDialog() }
                function onActivateOptions() { root_item.state = "settings" }
                function onActivateAbout() { root_item.state = "about" }
                function onRedrawFlyout() { root_window.activateFlyout(tool_bar.state) }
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
                cursorShape: shape_viewer.toHideCursor ? Qt.BlankCursor : Qt.ArrowCursor

                property int __mouseZoomPrev: -1
                property int mouseThreshold: 3
                property point __myMouseStart: Qt.point(-1, -1)
                property int __myActiveGesture: Corvisto.MouseGesture_None

                function getMouseInputFlags(theMouse) {
                    return theMouse.source === Qt.MouseEventNotSynthesized
                           ? Corvisto.MouseSource_PreciseDevice : Corvisto.MouseSource_Emulated
                }

                function setActiveGesture(theGesture) {
                    if (theGesture !== __myActiveGesture) {
                        if (polyselect_button.visible) {
                            polyselect_button.hideButton()
                        } else {
                            viewerCall("RemoveTouchPoint", -1)
                        }
                    }
                    __myActiveGesture = theGesture
                }

                onPressed: {
                    root_item.forceActiveFocus()
                    setActiveGesture(Corvisto.MouseGesture_None)
                    __myMouseStart = Qt.point(mouse.x, mouse.y)
                    viewerCall("mouseButtonPressed", Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                               getMouseInputFlags(mouse), minor_overflow_bar.transformation)
                }

                onDoubleClicked: {
                    viewerCall("mouseButtonDoubleClicked", Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                               getMouseInputFlags(mouse), minor_overflow_bar.transformation)
                }

                onPositionChanged: {
                    if (__myActiveGesture === Corvisto.MouseGesture_Selection_RubberBand && pressed) {
                        viewerCall("DrawRubberBand", __myMouseStart.x, __myMouseStart.y, mouse.x, mouse.y)
                    }
                    viewerCall("mousePositionChanged", Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                               getMouseInputFlags(mouse), minor_overflow_bar.transformation,
                               shape_viewer_mouse_area)
                }

                onReleased: {
                    if (mouse.button === Qt.RightButton && contextMenu.fill()) {
                        contextMenu.popup()
                    }
                    if (__myActiveGesture === Corvisto.MouseGesture_Selection_RubberBand) {
                        viewerCall("RemoveTouchPoint", -1, true)
                    } else if (__myActiveGesture === Corvisto.MouseGesture_Selection_Polygon
                            && Math.abs(mouse.x - __myMouseStart.x) <= mouseThreshold
                            && Math.abs(mouse.y - __myMouseStart.y) <= mouseThreshold) {
                        viewerCall("AddPntForPolySelection", mouse.x, mouse.y)
                    }
                    viewerCall("mouseButtonReleased", Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                               getMouseInputFlags(mouse), minor_overflow_bar.transformation)
                }

                onWheel: {
                    if (tool_bar.state === "about" || tool_bar.state === "settings") {
                        return
                    }
                    polyselect_button.visible = false
                    var aDelta = wheel.angleDelta.y / 8
                    if (wheel.modifiers & Qt.ControlModifier) {
                        // Twist about the pointer: two touch points turned about their middle.
                        var anAngle = (aDelta / 5) * Math.PI / 180
                        var aCos = Math.cos(anAngle)
                        var aSin = Math.sin(anAngle)
                        var aPoints = [[1, 0.9 * wheel.x, 0.9 * wheel.y], [2, 1.1 * wheel.x, 1.1 * wheel.y]]
                        viewerCall("RemoveTouchPoint", -1)
                        viewerCall("AddTouchPoint", aPoints[0][0], aPoints[0][1], aPoints[0][2])
                        viewerCall("AddTouchPoint", aPoints[1][0], aPoints[1][1], aPoints[1][2])
                        for (var i = 0; i < aPoints.length; ++i) {
                            var aDx = aPoints[i][1] - wheel.x
                            var aDy = aPoints[i][2] - wheel.y
                            viewerCall("UpdateTouchPoint", aPoints[i][0], wheel.x + aDx * aCos - aDy * aSin,
                                       wheel.y + aDx * aSin + aDy * aCos)
                        }
                    } else if (wheel.modifiers & Qt.ShiftModifier) {
                        // reserved
                    } else {
                        zoomViewerAtPoint(wheel.x, wheel.y, scaleRatio() * aDelta)
                    }
                }

                MultiPointTouchArea {
                    id: touch_area
                    anchors.fill: parent
                    enabled: Qt.platform.os !== "osx"
                    mouseEnabled: false
                    maximumTouchPoints: 2
                    touchPoints: [
                        TouchPoint { id: point1 },
                        TouchPoint { id: point2 }
                    ]

                    property real lastTouchX: -1
                    property real lastTouchY: -1
                    property real startTouchX: -1
                    property real startTouchY: -1
                    property int pressedTouchPoints: 0
                    property real touchThreshold: 5 * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1)
                    property bool twoTouchRubberBand: false

                    function mode() {
                        return minor_overflow_bar.transformation
                    }

                    // The one-finger gesture of the current mode starts at the point.
                    function startOnePoint(thePoint) {
                        viewerCall("RemoveTouchPoint", -1)
                        lastTouchX = thePoint.x
                        lastTouchY = thePoint.y
                        startTouchX = thePoint.x
                        startTouchY = thePoint.y
                        var aMode = mode()
                        if (aMode === "pan") {
                            viewerCall("AddTouchPoint", 4, thePoint.x, thePoint.y)
                            viewerCall("AddTouchPoint", 5, thePoint.x, thePoint.y)
                        } else if (aMode !== "rubber-band" && aMode !== "polygon" && aMode !== "zoom") {
                            viewerCall("AddTouchPoint", 3, thePoint.x, thePoint.y)
                        }
                    }

                    onPressed: {
                        pressedTouchPoints += touchPoints.length
                        if (pressedTouchPoints === 1) {
                            twoTouchRubberBand = false
                            startOnePoint(touchPoints[0])
                        } else if (pressedTouchPoints === 2) {
                            viewerCall("RemoveTouchPoint", -1)
                            var aBoth = [point1, point2]
                            for (var i = 0; i < aBoth.length; ++i) {
                                viewerCall("AddTouchPoint", aBoth[i].pointId, aBoth[i].x, aBoth[i].y)
                            }
                        }
                    }

                    onUpdated: {
                        var aMode = mode()
                        if (pressedTouchPoints === 1) {
                            var aPoint = touchPoints[0]
                            if (aMode === "polygon") {
                                if (Math.abs(aPoint.x - lastTouchX) > touchThreshold
                                 || Math.abs(aPoint.y - lastTouchY) > touchThreshold) {
                                    polyselect_button.visible = false
                                }
                            } else if (aMode === "rubber-band") {
                                viewerCall("DrawRubberBand", lastTouchX, lastTouchY, aPoint.x, aPoint.y)
                            } else if (aMode === "pan") {
                                viewerCall("UpdateTouchPoint", 4, aPoint.x, aPoint.y)
                                viewerCall("UpdateTouchPoint", 5, aPoint.x, aPoint.y)
                            } else if (aMode === "zoom") {
                                zoomViewer(aPoint.x - lastTouchX)
                                lastTouchX = aPoint.x
                                lastTouchY = aPoint.y
                            } else {
                                viewerCall("UpdateTouchPoint", 3, aPoint.x, aPoint.y)
                            }
                        } else if (pressedTouchPoints >= 2) {
                            if (aMode === "polygon") {
                                polyselect_button.visible = false
                            } else if (aMode === "rubber-band") {
                                twoTouchRubberBand = true
                                viewerCall("DrawRubberBand", point1.x, point1.y, point2.x, point2.y)
                            } else {
                                for (var i = 0; i < touchPoints.length; ++i) {
                                    viewerCall("UpdateTouchPoint", touchPoints[i].pointId, touchPoints[i].x, touchPoints[i].y)
                                }
                            }
                        }
                    }

                    onReleased: {
                        var aMode = mode()
                        pressedTouchPoints = Math.max(0, pressedTouchPoints - touchPoints.length)
                        if (pressedTouchPoints === 0) {
                            var aPoint = touchPoints[touchPoints.length - 1]
                            viewerCall("RemoveTouchPoint", -1, aMode === "rubber-band")
                            var isTap = Math.abs(aPoint.x - startTouchX) < touchThreshold
                                     && Math.abs(aPoint.y - startTouchY) < touchThreshold
                            if (!isTap) {
                                return
                            }
                            if (aMode === "polygon") {
                                viewerCall("AddPntForPolySelection", aPoint.x, aPoint.y)
                                polyselect_button.showAt(aPoint.x, aPoint.y)
                            } else if (!twoTouchRubberBand) {
                                viewerCall("selectInViewer", Qt.point(startTouchX, startTouchY), false)
                            }
                        } else if (pressedTouchPoints === 1) {
                            var aRemaining = point1.pressed ? point1 : point2
                            if (aMode === "rubber-band") {
                                twoTouchRubberBand = true
                            }
                            startOnePoint(aRemaining)
                        } else {
                            for (var i = 0; i < touchPoints.length; ++i) {
                                viewerCall("RemoveTouchPoint", touchPoints[i].pointId)
                            }
                        }
                    }
                }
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
                        viewerCall("RemoveTouchPoint", -1, true)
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
                        viewerCall("RemoveTouchPoint", -1, true)
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        polyselect_button.visible = false
                        viewerCall("clearSelection")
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
                    viewerCall("importAnimationFinished")
                    assembly_window.visible = true
                }
                onClosed: shape_viewer.OnProgressAbort()
            }

            QmlVmx.UserDialog {
                id: error_dialog
                z: 100
                closeButton: true
            }
        }
    }

    Window {
        id: aeroSnap
        objectName: "aeroWindow"
        // Read by the application object, which shapes the window to its
        // frame: without a compositor the transparent middle would be black.
        property int borderSize: aeroBorderSize
        x: 0
        y: 0
        width: 1
        height: 1
        color: "#00000000"
        flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint

        Rectangle {
            id: aeroTopBorder
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: aeroBorderSize
            color: aVmxBlueColor
        }

        Rectangle {
            id: aeroLeftBorder
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: aeroBorderSize
            color: aVmxBlueColor
        }

        Rectangle {
            id: aeroRightBorder
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: aeroBorderSize
            color: aVmxBlueColor
        }

        Rectangle {
            id: aeroBottomBorder
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: aeroBorderSize
            color: aVmxBlueColor
        }
    }
}
