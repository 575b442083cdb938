import QtQuick 2.6

// A square icon button whose tooltip shows after a moment of hovering (or
// on press and hold) and goes after a while or when the pointer leaves.
Rectangle {
    id: button_ToolTip

    property string tooltip: ""
    property string imageSource: ""
    property bool checked: false
    property bool checkable: false
    property bool pressed: false

    signal clicked()

    width: aButtonWidth
    height: aButtonHeight
    implicitWidth: aButtonWidth
    implicitHeight: aButtonHeight
    color: checked || pressed ? aPressedSectionColor : "transparent"
    opacity: enabled ? 1 : 0.4

    function releaseButton() {
        root_item.hideTooltip(button_ToolTip)
        pressed = false
        timer_hideTooltip.stop()
        timer_hover.stop()
    }

    function showOwnTooltip() {
        if (tooltip !== "") {
            root_item.showTooltip(tooltip, button_ToolTip, button_ToolTip)
        }
        timer_hideTooltip.start()
    }

    Image {
        id: button_image
        anchors.centerIn: parent
        source: button_ToolTip.imageSource
    }

    MouseArea {
        id: button_mouse
        objectName: "tooltip_button_mouse"
        anchors.fill: parent
        hoverEnabled: true

        onPressed: button_ToolTip.pressed = true
        onPressAndHold: button_ToolTip.showOwnTooltip()
        onReleased: button_ToolTip.releaseButton()
        onEntered: {
            if (Qt.platform.os !== "ios") {
                timer_hover.start()
            }
        }
        onExited: button_ToolTip.releaseButton()
        onClicked: {
            if (button_ToolTip.checkable) {
                button_ToolTip.checked = !button_ToolTip.checked
            }
            button_ToolTip.clicked()
        }
    }

    Timer {
        id: timer_hideTooltip
        interval: 2000
        onTriggered: button_ToolTip.releaseButton()
    }

    Timer {
        id: timer_hover
        interval: 800
        onTriggered: button_ToolTip.showOwnTooltip()
    }
}
