import QtQuick 2.6

// The band at the top of the main window: its states are the open panel
// ("default" for none, "loading" while a model is read). It moves the
// frameless window and closes it.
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

    // The band is the window's title bar: a press there moves the window.
    MouseArea {
        anchors.fill: parent
        onPressed: root_window.startSystemMove()
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: dp(12)
        anchors.verticalCenter: parent.verticalCenter
        text: cadTr(qsTr("Velmora Viewer"))
        color: aTextColor
        font: font16
        renderType: useNativeTextRender ? Text.NativeRendering : Text.QtRendering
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
