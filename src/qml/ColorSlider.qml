import QtQuick 2.6
import QtQuick.Controls 2.5 as C2

// One channel of the colour picker: its name, a 0-255 slider over the
// channel's gradient and the number.
Item {
    id: color_slider
    width: dp(260)
    height: dp(30)

    property string label: ""
    property color channelColor: "red"
    property alias value: channel_slider.value

    signal moved()

    Text {
        id: channel_label
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: dp(20)
        text: label
        font: font12
        color: anActiveFontColor
    }

    // A vertical gradient turned a quarter: black on the left.
    Item {
        id: track
        anchors.left: channel_slider.left
        anchors.right: channel_slider.right
        anchors.verticalCenter: channel_slider.verticalCenter
        height: dp(6)
        Rectangle {
            anchors.centerIn: parent
            width: parent.height
            height: parent.width
            rotation: -90
            gradient: Gradient {
                GradientStop { position: 0; color: "black" }
                GradientStop { position: 1; color: channelColor }
            }
        }
    }

    C2.Slider {
        id: channel_slider
        objectName: "channelSlider"
        anchors.left: channel_label.right
        anchors.right: channel_value.left
        anchors.verticalCenter: parent.verticalCenter
        from: 0
        to: 255
        stepSize: 1
        onMoved: color_slider.moved()
    }

    Text {
        id: channel_value
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: dp(30)
        horizontalAlignment: Text.AlignRight
        text: Math.round(channel_slider.value)
        font: font12
        color: anActiveFontColor
    }
}
