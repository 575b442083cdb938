import QtQuick 2.6

// A message over the whole window: a title, the text and a Close button;
// nothing under it can be reached while it is shown. Close or Escape hides
// it and gives the focus back to focusFollower.
Rectangle {
    id: user_dialog
    anchors.fill: parent
    visible: false
    color: Qt.rgba(0, 0, 0, 0.5)

    property real dialogWidth: dp(500)
    property Item focusFollower: null
    property alias title: message_title.text
    property alias content: message_content.text
    property alias closeButton: close_button.visible

    signal close()

    function setContent(theText) {
        message_content.text = theText
    }

    function hide() {
        visible = false
        close()
    }

    onVisibleChanged: {
        if (visible) {
            message_frame.forceActiveFocus()
        } else if (focusFollower) {
            focusFollower.forceActiveFocus()
            focusFollower = null
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    Rectangle {
        id: message_frame
        anchors.centerIn: parent
        width: Math.min(dialogWidth, parent.width)
        height: root_column.implicitHeight + dp(20)
        color: aLightColor
        radius: dp(2)
        Keys.onEscapePressed: user_dialog.hide()

        Column {
            id: root_column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: dp(10)
            spacing: dp(10)

            Text {
                id: message_title
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: "#333333"
                font: font16
            }

            Rectangle {
                width: parent.width
                height: dp(1)
                color: aDarkColor
            }

            // Messages are shown as they are: markup in a file name stays text.
            Text {
                id: message_content
                objectName: "message_content"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: "#333333"
                font: font12
            }

            Item {
                width: parent.width
                height: dp(30)

                Rectangle {
                    id: close_button
                    objectName: "closeButton"
                    anchors.right: parent.right
                    visible: false
                    width: close_label.width + dp(6)
                    height: dp(30)
                    color: close_mouse.pressed ? aPressedSectionColor : aLightColor

                    Text {
                        id: close_label
                        anchors.centerIn: parent
                        text: cadTr(qsTr("Close"))
                        color: "#333333"
                        font: font12
                    }

                    MouseArea {
                        id: close_mouse
                        anchors.fill: parent
                        onClicked: user_dialog.hide()
                    }
                }
            }
        }
    }
}
