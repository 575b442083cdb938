import QtQuick 2.6
import QtQuick.Window 2.2

// The band at the top of the main window: its states are the open panel
// ("default" for none, "loading" while a model is read). It moves the
// frameless window, toggles it full screen on a double click and closes it.
Rectangle {
    id: custom_tool_bar
    height: 60
    color: aSectionColor
    state: "default"
    states: [
        State { name: "default" },
        State { name: "loading" },
        State { name: "about" },
        State { name: "settings" },
        State { name: "style" },
        State { name: "orientation" },
        State { name: "section" },
        State { name: "explode" },
        State { name: "materials" },
        State { name: "measure" }
    ]

    // The band is the window's title bar. The window is moved here rather
    // than by the window manager, so that the application object sees the
    // moves and can snap the window to a screen half or the whole screen;
    // this also moves the window where there is no window manager at all.
    function isMaximizedOrFullScreen() {
        return root_window.visibility === Window.Maximized || root_window.visibility === Window.FullScreen
    }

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
        if (isMaximizedOrFullScreen()) {
            root_window.restoreWindowGeometry()
        } else {
            root_window.saveWindowGeometry()
            root_window.visibility = Window.FullScreen
        }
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

    Text {
        id: title_text
        anchors.left: parent.left
        anchors.leftMargin: dp(12)
        anchors.verticalCenter: parent.verticalCenter
        text: cadTr(qsTr("Velmora Viewer"))
        color: aTextColor
        font: font16
        renderType: useNativeTextRender ? Text.NativeRendering : Text.QtRendering
    }

    // The title at the left, as the logo later.
    MouseArea {
        id: logo_drag_area
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: title_text.x + title_text.width + dp(12)
        onPressed: titleBarPressed(mouse)
        onPositionChanged: titleBarMoved(mouse, 70, 20)
        onDoubleClicked: titleBarDoubleClicked()
        onReleased: titleBarReleased()
    }

    // The rest of the band, up to the window buttons.
    MouseArea {
        id: topRightMenuArea
        anchors.left: logo_drag_area.right
        anchors.right: close_control.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        onPressed: titleBarPressed(mouse)
        onPositionChanged: titleBarMoved(mouse, 20, 20)
        onDoubleClicked: titleBarDoubleClicked()
        onReleased: titleBarReleased()
    }

    Rectangle {
        id: close_control
        objectName: "closeControl"
        anchors.top: parent.top
        anchors.right: parent.right
        width: parent.height
        height: parent.height
        color: close_mouse.pressed ? aPressedSectionColor : (close_mouse.containsMouse ? aLightSectionColor : "transparent")

        Text {
            anchors.centerIn: parent
            text: "\u2715"
            color: aTextColor
            font: font16
        }

        MouseArea {
            id: close_mouse
            anchors.fill: parent
            hoverEnabled: main_item.hasMouse
            onClicked: root_window.close()
        }
    }
}
