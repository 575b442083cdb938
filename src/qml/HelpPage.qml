import QtQuick 2.6

// How to move around the model with the mouse.
Rectangle {
    id: help_page
    color: aHoveredColor

    property string title: cadTr(qsTr("Help"))
    readonly property string productName: String(KISOVIEWER_PRODUCT).replace(/"/g, "")
    readonly property var hints: [
        QT_TR_NOOP("Left button: rotate"),
        QT_TR_NOOP("Middle button: pan"),
        QT_TR_NOOP("Wheel: zoom"),
        QT_TR_NOOP("Right button: context menu"),
        QT_TR_NOOP("Double click: fit the picked part")
    ]

    Column {
        anchors.fill: parent
        anchors.margins: dp(20)
        spacing: dp(10)

        Text {
            width: parent.width
            text: productName
            textFormat: Text.PlainText
            font: font16_bold
            color: anActiveFontColor
        }
        Repeater {
            model: hints
            Row {
                spacing: dp(10)
                Image {
                    width: scaleController.iconScaledSize32()
                    height: width
                    sourceSize: Qt.size(width, height)
                    source: scaleController.iconSVGPath("vmx_viewer_icon_orientation")
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: cadTr(qsTranslate("HelpPage", modelData))
                    font: font12
                    color: anActiveFontColor
                }
            }
        }
    }
}
