import QtQuick 2.6

// The floating label placed by root_item's showTooltip.
Rectangle {
    id: background
    enabled: false
    visible: false
    color: aDarkColor
    width: tooltip_text_label.width + dp(20)
    height: tooltip_text_label.height + dp(15)

    property string tooltipText: ""
    property var owner: undefined
    property color textColor: aTextColor

    Text {
        id: tooltip_text_label
        anchors.centerIn: parent
        text: background.tooltipText
        color: background.textColor
        font: font12
    }
}
