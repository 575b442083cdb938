import QtQuick 2.6
import QtQuick.Window 2.2
import QtQuick.Controls 2.5 as C2

// The title and tool bar of the frameless main window: logo, side menu,
// the five tool panels, mass properties and the window buttons. Its state
// is the open panel ("default" for none, "loading" while a model is read);
// the panel opens in a pop-up below the bar, right of the model tree.
Item {
    id: topMenuBar
    height: button_row.height + blue_line.height + (operational_popup.visible ? popup_spacer.height : 0)

    //! The viewer the panels act on.
    property var viewer: null
    property int buttonSpacing: dp(5)
    readonly property var panelSources: ({
        "style": "StyleToolPanel_vmx.qml",
        "orientation": "OrientationToolPanel_vmx.qml",
        "section": "SectionToolPanel_vmx.qml",
        "explode": "ExplodeToolPanel_vmx.qml",
        "materials": "MaterialsToolPanel_vmx.qml"
    })

    state: "default"

    // The wheel stops at the bar: it does not zoom the view below.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel.accepted = true
    }

    function isMaximizedOrFullScreen() {
        return root_window.visibility === Window.Maximized || root_window.visibility === Window.FullScreen
    }

    function toggleFullScreen() {
        if (isMaximizedOrFullScreen()) {
            root_window.restoreWindowGeometry()
        } else {
            root_window.saveWindowGeometry()
            root_window.visibility = Window.FullScreen
        }
    }

    // The bar is the window's title bar. The window is moved here rather
    // than by the window manager, so that the application object sees the
    // moves and can snap the window to a screen half or the whole screen;
    // this also moves the window where there is no window manager at all.
    function titleBarPressed(theMouse) {
        main_item.previousX = theMouse.x
        main_item.previousY = theMouse.y
        side_bar.visible = false
    }

    // A maximised or full-screen window is restored first, with the cursor
    // at the given point of the area, so that it stays under the cursor.
    function titleBarMoved(theMouse, theRestoreX, theRestoreY) {
        if (isMaximizedOrFullScreen()) {
            root_window.restoreWindowGeometry()
            main_item.previousX = theRestoreX
            main_item.previousY = theRestoreY
        } else {
            root_window.x += theMouse.x - main_item.previousX
            root_window.y += theMouse.y - main_item.previousY
            root_window.isDrag = true
        }
    }

    function titleBarDoubleClicked() {
        toggleFullScreen()
        root_window.doubleClickMaximize = true
    }

    // Only a real drag keeps the new place as the window's normal geometry.
    function titleBarReleased() {
        if (!root_window.doubleClickMaximize && root_window.isDrag) {
            root_window.saveWindowGeometry()
        }
        root_window.doubleClickMaximize = false
        root_window.isDrag = false
    }

    //! A tool button opens its panel, or closes it when it is open.
    function togglePanel(theName) {
        state = state === theName ? "default" : theName
    }

    function closeWindow() {
        root_window.close()
        // Refused: the window waits for the settings file (SettingsLockBox).
        if (root_window.visible) {
            return
        }
        aeroSnap.close()
        if (about_window) {
            about_window.close()
        }
        Qt.quit()
    }

    states: [
        State {
            name: "default"
            // "loading" extends this state: the import band keeps the keys then.
            StateChangeScript {
                script: {
                    side_bar.visible = false
                    if (!progress_dialog.visible) {
                        // Not from under a shown message: it keeps Escape.
                        focusTo(root_item)
                    }
                }
            }
            PropertyChanges { target: massPropsBtn; checked: properties_window_loader.visible }
        },
        State {
            name: "style"
            extend: "default"
            PropertyChanges { target: styleBtn; checked: true }
        },
        State {
            name: "orientation"
            extend: "default"
            PropertyChanges { target: orientationBtn; checked: true }
        },
        State {
            name: "section"
            extend: "default"
            PropertyChanges { target: sectionBtn; checked: true }
        },
        State {
            name: "explode"
            extend: "default"
            PropertyChanges { target: explodeBtn; checked: true }
        },
        State {
            name: "materials"
            extend: "default"
            PropertyChanges { target: materialsBtn; checked: true }
        },
        State {
            name: "mass_props"
            extend: "default"
            PropertyChanges { target: massPropsBtn; checked: true }
        },
        State {
            name: "loading"
            extend: "default"
            PropertyChanges { target: massPropsBtn; enabled: false }
            PropertyChanges { target: materialsBtn; enabled: false }
            PropertyChanges { target: explodeBtn; enabled: false }
            PropertyChanges { target: sectionBtn; enabled: false }
            PropertyChanges { target: orientationBtn; enabled: false }
            PropertyChanges { target: styleBtn; enabled: false }
            PropertyChanges { target: hmb_menu; enabled: false }
        },
        State {
            // A reader that does not respond to the abort: still loading, but
            // the menu (and its Quit) is there.
            name: "stalled"
            extend: "loading"
            PropertyChanges { target: hmb_menu; enabled: true }
        }
    ]
    // Only a panel grows in: the switch to "loading" shows no pop-up, and an
    // animation running there would draw the window at the display rate
    // while the import needs the processor.
    transitions: Transition {
        from: "default"
        to: "style,orientation,section,explode,materials"
        ParallelAnimation {
            NumberAnimation {
                target: operational_popup; property: "height"
                from: operational_popup.panelHeight - dp(30); to: operational_popup.panelHeight
                duration: 200; easing.type: Easing.OutQuad
            }
            NumberAnimation {
                target: operational_popup; property: "opacity"
                from: 0; to: 0.95; duration: 200; easing.type: Easing.OutQuad
            }
        }
    }

    Rectangle {
        id: button_row
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: dp(60)
        color: "white"

        Row {
            id: buttons
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            spacing: buttonSpacing

            Item {
                id: logo
                width: logo_image.width + dp(20) + dp(10)
                height: parent.height

                Image {
                    id: logo_image
                    x: dp(20)
                    anchors.verticalCenter: parent.verticalCenter
                    height: dp(30)
                    width: height * 3
                    fillMode: Image.PreserveAspectFit
                    sourceSize: Qt.size(width, height)
                    source: scaleController.imageSVGPath("vmx_viewer_logo")
                }

                MouseArea {
                    id: logo_drag_area
                    objectName: "logoDragArea"
                    anchors.fill: parent
                    onPressed: titleBarPressed(mouse)
                    onPositionChanged: titleBarMoved(mouse, 70, 20)
                    onDoubleClicked: titleBarDoubleClicked()
                    onReleased: titleBarReleased()
                }
            }

            Rectangle { width: 1; height: parent.height; color: aSeparatorColor }

            CustomToolbarButton {
                id: hmb_menu
                objectName: "hmb_menu"
                name: cadTr(qsTr("Menu"))
                iconName: "vmx_viewer_icon_menu"
                showDropDownArrow: false
                property bool ignoreClick: false
                onClicked: {
                    if (ignoreClick) {
                        return
                    }
                    if (topMenuBar.state !== "stalled") {
                        topMenuBar.state = "default"
                    }
                    checked = !checked
                    side_bar.visible = !side_bar.visible
                }

                // A click that lands right after the menu closed (the same
                // click often closes it) must not reopen it.
                Timer {
                    id: stateTimer
                    interval: 300
                    repeat: false
                    onTriggered: hmb_menu.ignoreClick = false
                }

                Connections {
                    target: side_bar
                    function onVisibleChanged() {
                        if (!side_bar.visible) {
                            hmb_menu.ignoreClick = true
                            hmb_menu.checked = false
                            stateTimer.restart()
                        }
                    }
                }
            }

            Rectangle { width: 1; height: parent.height; color: aSeparatorColor }

            CustomToolbarButton {
                id: styleBtn
                objectName: "styleBtn"
                name: cadTr(qsTr("Style"))
                iconName: "vmx_viewer_icon_style"
                onClicked: togglePanel("style")
            }
            CustomToolbarButton {
                id: orientationBtn
                objectName: "orientationBtn"
                name: cadTr(qsTr("Orientation"))
                iconName: "vmx_viewer_icon_orientation"
                onClicked: togglePanel("orientation")
            }
            CustomToolbarButton {
                id: sectionBtn
                objectName: "sectionBtn"
                name: cadTr(qsTr("Section"))
                iconName: "vmx_viewer_icon_section"
                onClicked: togglePanel("section")
            }
            CustomToolbarButton {
                id: explodeBtn
                objectName: "explodeBtn"
                name: cadTr(qsTr("Explode"))
                iconName: "vmx_viewer_icon_explode"
                onClicked: togglePanel("explode")
            }
            CustomToolbarButton {
                id: materialsBtn
                objectName: "materialsBtn"
                name: cadTr(qsTr("Materials"))
                iconName: "vmx_viewer_icon_materials"
                onClicked: togglePanel("materials")
            }

            Rectangle { width: 1; height: parent.height; color: aSeparatorColor }

            CustomToolbarButton {
                id: massPropsBtn
                objectName: "massPropsBtn"
                name: cadTr(qsTr("Mass Props."))
                iconName: "vmx_viewer_icon_massprop"
                onClicked: {
                    checked = root_window.toggleProperties()
                    topMenuBar.state = checked ? "mass_props" : "default"
                }
            }

            Rectangle { id: lastSeparator; width: 1; height: parent.height; color: aSeparatorColor }
        }

        Item {
            id: topRightRectangle
            anchors.left: buttons.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom

            MouseArea {
                id: topRightMenuArea
                objectName: "topRightMenuArea"
                anchors.fill: parent
                onPressed: titleBarPressed(mouse)
                onPositionChanged: titleBarMoved(mouse, 20, 20)
                onDoubleClicked: titleBarDoubleClicked()
                onReleased: titleBarReleased()
            }

            Row {
                anchors.top: parent.top
                anchors.right: parent.right

                Image {
                    id: minimize_button
                    objectName: "minimizeButton"
                    width: dp(30)
                    height: dp(20)
                    source: minimize_mouse.containsMouse ? "qrc:///icons/vmx/vmx_window_control_minimize_hover.png"
                                                         : "qrc:///icons/vmx/vmx_window_control_minimize_std.png"
                    MouseArea {
                        id: minimize_mouse
                        anchors.fill: parent
                        hoverEnabled: main_item.hasMouse
                        onClicked: {
                            root_window.visibility = Window.Windowed
                            root_window.showMinimized()
                        }
                    }
                }

                Image {
                    id: maximize_button
                    objectName: "maximizeButton"
                    width: dp(30)
                    height: dp(20)
                    readonly property string kind: isMaximizedOrFullScreen() ? "restore" : "maximize"
                    source: "qrc:///icons/vmx/vmx_window_control_" + kind
                            + (maximize_mouse.containsMouse ? "_hover.png" : "_std.png")
                    MouseArea {
                        id: maximize_mouse
                        anchors.fill: parent
                        hoverEnabled: main_item.hasMouse
                        onClicked: toggleFullScreen()
                    }
                }

                Image {
                    id: close_control
                    objectName: "closeControl"
                    width: dp(45)
                    height: dp(20)
                    sourceSize: Qt.size(width, height)
                    source: scaleController.iconSVGPath(close_mouse.containsMouse ? "vmx_window_control_close_hover"
                                                                                 : "vmx_window_control_close_std")
                    MouseArea {
                        id: close_mouse
                        anchors.fill: parent
                        hoverEnabled: main_item.hasMouse
                        onClicked: closeWindow()
                    }
                }
            }
        }
    }

    Rectangle {
        id: blue_line
        anchors.top: button_row.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: aVmxBlueColor
    }

    // Keeps the room of the open pop-up below the row.
    Item {
        id: popup_spacer
        anchors.top: blue_line.bottom
        height: operational_popup.height
        width: 1
        visible: operational_popup.visible
    }

    C2.Popup {
        id: operational_popup
        objectName: "operationalPopup"
        readonly property int panelHeight: dp(85)
        y: button_row.height + blue_line.height
        x: modelTreeWidth + 1
        width: topMenuBar.width - x
        height: panelHeight
        padding: 0
        bottomPadding: dp(15)
        closePolicy: C2.Popup.NoAutoClose
        visible: panel_loader.status === Loader.Ready
        background: Rectangle { color: aStandardColor }

        Loader {
            id: panel_loader
            objectName: "panelLoader"
            anchors.centerIn: parent
            // Bound to the state rather than set by it: a state change
            // re-applies its changes, which would build the panel twice.
            source: panelSources[topMenuBar.state] !== undefined ? panelSources[topMenuBar.state] : ""
            // The panels get what they act on here; the explode panel's
            // value outlives it in the main window.
            onLoaded: {
                if (item.initialValue !== undefined) {
                    item.initialValue = main_item.lastExplodeValue
                    item.finished.connect(function(theValue) { main_item.lastExplodeValue = theValue })
                }
                item.viewer = topMenuBar.viewer
                panel_rehover.target = topMenuBar.Window.window
            }
        }
    }

    // A control of a panel that takes the keys when clicked (a material's
    // button, the explode slider) would keep them: Escape, Ctrl+O and the
    // view's keys would go nowhere until the next click in the view. Once
    // the pointer has let go of it, the keys go back to the window. Not
    // during the press: a button that loses the focus then drops its click.
    property Item __panelKeysHolder: null

    function __isInPanel(theItem) {
        for (var anItem = theItem; anItem; anItem = anItem.parent) {
            if (anItem === panel_loader) {
                return true
            }
        }
        return false
    }

    function __handBackPanelKeys() {
        var anItem = root_window.activeFocusItem
        if (!__isInPanel(anItem)) {
            return
        }
        if (anItem.pressed === true) {
            __panelKeysHolder = anItem
            return
        }
        restoreFocus()
    }

    Connections {
        target: root_window
        function onActiveFocusItemChanged() { Qt.callLater(topMenuBar.__handBackPanelKeys) }
    }

    Connections {
        target: topMenuBar.__panelKeysHolder
        ignoreUnknownSignals: true
        function onPressedChanged() {
            if (!topMenuBar.__panelKeysHolder.pressed) {
                topMenuBar.__panelKeysHolder = null
                Qt.callLater(topMenuBar.__handBackPanelKeys)
            }
        }
    }

    // A mouse area decides whether it lies under the pointer when it is
    // made, before the pop-up has placed the panel: an entry could light up
    // as hovered where the pointer never was, and stay so until the pointer
    // crossed it. Once the panel is placed (after the frame's polish), showing
    // it again makes every entry decide again where it really is.
    Connections {
        id: panel_rehover
        target: null
        function onAfterAnimating() {
            panel_rehover.target = null
            if (panel_loader.item) {
                panel_loader.item.visible = false
                panel_loader.item.visible = true
            }
        }
    }
}
