import QtQuick 2.6

// One button of the tool bar: an icon above its label, an optional arrow
// that says a panel opens below. It does not toggle itself: the bar decides
// through `checked`.
Item {
    id: toolbar_button
    width: dp(70)
    height: dp(60)

    property string name: ""
    property string iconName: ""
    property bool checked: false
    property bool showDropDownArrow: true
    signal clicked()

    state: checked ? "active" : (button_mouse.containsMouse ? "hovered" : "standard")
    states: [
        State {
            name: "standard"
            PropertyChanges { target: button_background; color: aStandardColor }
            PropertyChanges { target: button_label; color: aStandardFontColor }
            PropertyChanges { target: drop_arrow; opacity: 0 }
        },
        State {
            name: "hovered"
            PropertyChanges { target: button_background; color: aHoveredColor }
            PropertyChanges { target: button_label; color: aStandardFontColor }
            PropertyChanges { target: drop_arrow; opacity: 0.5 }
        },
        State {
            name: "active"
            PropertyChanges { target: button_background; color: anActiveColor }
            PropertyChanges { target: button_label; color: anActiveFontColor }
            PropertyChanges { target: drop_arrow; opacity: 1 }
        }
    ]
    transitions: Transition {
        ColorAnimation { duration: aDuration }
        NumberAnimation { property: "opacity"; duration: aDuration }
    }

    Rectangle {
        id: button_background
        anchors.fill: parent
        color: aStandardColor
    }

    Image {
        id: button_icon
        anchors.top: parent.top
        anchors.topMargin: dp(10)
        anchors.horizontalCenter: parent.horizontalCenter
        width: dp(24)
        height: dp(24)
        sourceSize: Qt.size(width, height)
        source: iconName !== "" ? scaleController.iconSVGPath(iconName) : ""
    }

    Text {
        id: button_label
        objectName: "buttonLabel"
        anchors.top: button_icon.bottom
        anchors.topMargin: dp(6)
        anchors.horizontalCenter: parent.horizontalCenter
        // A translation longer than the button is cut with an ellipsis
        // rather than run over its neighbours.
        width: Math.min(implicitWidth, parent.width - dp(2))
        elide: Text.ElideRight
        text: name
        font: font11
        color: "#737373"
        renderType: useNativeTextRender ? Text.NativeRendering : Text.QtRendering
    }

    Image {
        id: drop_arrow
        visible: showDropDownArrow
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: dp(2)
        width: dp(8)
        height: dp(8)
        sourceSize: Qt.size(width, height)
        source: scaleController.iconSVGPath("vmx_viewer_head_arrow")
    }

    MouseArea {
        id: button_mouse
        anchors.fill: parent
        hoverEnabled: main_item.hasMouse
        onReleased: if (containsMouse) toolbar_button.clicked()
    }
}
