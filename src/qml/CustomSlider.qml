import QtQuick 2.6
import QtQuick.Controls 2.5 as C2

// A slider with a thin groove, a narrow handle and its value above the handle.
C2.Slider {
    id: control

    property int labelMargin: dp(6)
    property bool isLight: true
    property bool showValue: true

    padding: 0
    implicitWidth: dp(200)
    implicitHeight: handle_rect.height / 2 + textualLabel.height + labelMargin

    background: Rectangle {
        x: 0
        y: handle_rect.y + handle_rect.height / 2 - height / 2
        width: control.width
        height: dp(4)
        color: "#d0d0d0"
    }

    handle: Rectangle {
        id: handle_rect
        x: control.visualPosition * (control.width - width)
        y: control.height - height
        width: dp(5)
        height: dp(15)
        color: control.isLight ? aVmxBlueColor : "#d0d0d0"
        border.width: 0
    }

    Text {
        id: textualLabel
        objectName: "textualLabel"
        visible: control.showValue
        text: control.value
        textFormat: Text.PlainText
        font: font12
        color: control.isLight ? aDarkColor : "#d0d0d0"
        renderType: useNativeTextRender ? Text.NativeRendering : Text.QtRendering
        x: handle_rect.x + handle_rect.width / 2 - width / 2
        y: handle_rect.y - control.labelMargin - height
    }
}
