import QtQuick 2.6

// An on/off switch that only reports clicks (`toggled`): the owner decides
// the new state, usually by storing it and reading it back.
Item {
    id: switch_control
    width: dp(40)
    height: dp(20)

    property bool switchedOn: false
    signal toggled()

    Rectangle {
        id: track_underlay
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: parent.height * 0.7
        radius: height / 2
        color: aSectionColor
    }

    Rectangle {
        id: track
        anchors.fill: track_underlay
        radius: track_underlay.radius
        color: !switch_control.enabled ? aLightColor : (switchedOn ? aVmxLightBlueColor : aLightColor)
        Behavior on color {
            ColorAnimation {
                duration: switchedOn ? 15 : 75
                easing.type: switchedOn ? Easing.InExpo : Easing.OutExpo
            }
        }
    }

    Rectangle {
        id: knob
        objectName: "switchKnob"
        width: parent.height + dp(2)
        height: width
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        x: switchedOn ? parent.width - width + dp(1) : -dp(1)
        color: !switch_control.enabled ? aLightColor : (switchedOn ? aVmxBlueColor : aHiddenItemColor)
        Behavior on x { NumberAnimation { duration: 60 } }
    }

    // A little larger than the switch: small targets are easy to miss.
    MouseArea {
        anchors.centerIn: parent
        width: parent.width * 1.5
        height: parent.height * 1.5
        onClicked: switch_control.toggled()
    }
}
