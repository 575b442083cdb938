import QtQuick 2.6

// A button that unfolds a list of choices below itself; picking one folds
// it again and reports the index.
Item {
    id: unfolded_button
    width: dp(150)
    height: dp(30) + (unfolded ? choice_column.height : 0)

    property string text: ""
    property var model: []
    property bool unfolded: false

    signal chosen(int theIndex)

    Rectangle {
        id: head
        width: parent.width
        height: dp(30)
        color: head_mouse.containsMouse ? aHoveredColor : aStandardColor
        border.color: aBorderColor
        Text {
            anchors.left: parent.left
            anchors.leftMargin: dp(8)
            anchors.right: arrow.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: unfolded_button.text
            font: font12
            color: anActiveFontColor
        }
        Text {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: dp(8)
            anchors.verticalCenter: parent.verticalCenter
            text: unfolded ? "\u25B4" : "\u25BE"
            font: font12
            color: anActiveFontColor
        }
        MouseArea {
            id: head_mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: unfolded = !unfolded
        }
    }

    Column {
        id: choice_column
        anchors.top: head.bottom
        width: parent.width
        visible: unfolded
        Repeater {
            model: unfolded_button.model
            Rectangle {
                width: choice_column.width
                height: dp(28)
                color: choice_mouse.containsMouse ? aHoveredColor : aStandardColor
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: dp(8)
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: String(modelData)
                    font: font12
                    color: anActiveFontColor
                }
                MouseArea {
                    id: choice_mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        unfolded = false
                        unfolded_button.chosen(index)
                    }
                }
            }
        }
    }
}
