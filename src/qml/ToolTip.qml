import QtQuick 2.6

// The floating label placed by root_item's showTooltip. Each time it shows,
// the box drops in and fades in, then the text follows.
Rectangle {
    id: background
    enabled: false
    visible: false
    color: aDarkColor
    width: tooltip_text_label.width + dp(20)
    height: tooltip_text_label.height + dp(15)
    anchors.margins: dp(10)

    property string tooltipText: ""
    property var owner: undefined
    property color textColor: aTextColor

    property real __restY: 0

    onVisibleChanged: {
        if (visible) {
            __restY = y
            appear_animation.restart()
        }
    }

    Text {
        id: tooltip_text_label
        objectName: "tooltip_text_label"
        anchors.centerIn: parent
        text: background.tooltipText
        textFormat: Text.PlainText
        color: background.textColor
        font: font12
    }

    // The box slides from dp(5) above its place, then the label from dp(5)
    // above the box's middle.
    SequentialAnimation {
        id: appear_animation
        ScriptAction {
            script: tooltip_text_label.opacity = 0
        }
        ParallelAnimation {
            NumberAnimation { target: background; property: "opacity"; from: 0; to: 1; duration: 100; easing.type: Easing.OutQuad }
            NumberAnimation { target: background; property: "y"; from: background.__restY - dp(5); to: background.__restY; duration: 100; easing.type: Easing.OutQuad }
        }
        PauseAnimation { duration: 40 }
        ParallelAnimation {
            NumberAnimation { target: tooltip_text_label; property: "opacity"; from: 0; to: 1; duration: 100; easing.type: Easing.OutQuad }
            NumberAnimation {
                target: tooltip_text_label; property: "anchors.verticalCenterOffset"
                from: -dp(5); to: 0; duration: 100; easing.type: Easing.OutQuad
            }
        }
    }
}
