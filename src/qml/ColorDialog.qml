import QtQuick 2.6

// A small colour picker: three channel sliders, the colour and its name;
// "OK" hands the colour over through `accepted`.
Rectangle {
    id: color_dialog
    width: dp(300)
    height: column.height + dp(20)
    color: aStandardColor
    border.color: aBorderColor
    visible: false

    property color currentColor: "white"

    signal accepted(color theColor)

    function open(theColor) {
        currentColor = theColor
        red_slider.value = Math.round(currentColor.r * 255)
        green_slider.value = Math.round(currentColor.g * 255)
        blue_slider.value = Math.round(currentColor.b * 255)
        visible = true
    }

    function update() {
        currentColor = Qt.rgba(red_slider.value / 255, green_slider.value / 255, blue_slider.value / 255, 1)
    }

    // Clicks stay in the picker.
    MouseArea { anchors.fill: parent }

    Column {
        id: column
        x: dp(10)
        y: dp(10)
        spacing: dp(5)

        ColorSlider { id: red_slider; objectName: "redSlider"; label: "R"; channelColor: "red"; onMoved: update() }
        ColorSlider { id: green_slider; objectName: "greenSlider"; label: "G"; channelColor: "lime"; onMoved: update() }
        ColorSlider { id: blue_slider; objectName: "blueSlider"; label: "B"; channelColor: "blue"; onMoved: update() }

        Row {
            spacing: dp(10)
            Rectangle {
                objectName: "colorPreview"
                width: dp(60)
                height: dp(30)
                color: currentColor
                border.color: aBorderColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: dp(70)
                text: String(currentColor)
                font: font12
                color: anActiveFontColor
            }
            Text {
                objectName: "colorOk"
                anchors.verticalCenter: parent.verticalCenter
                text: cadTr(qsTr("OK"))
                font: font12
                color: aColorOfLink
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        color_dialog.visible = false
                        color_dialog.accepted(currentColor)
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: cadTr(qsTr("Cancel"))
                font: font12
                color: aColorOfLink
                MouseArea {
                    anchors.fill: parent
                    onClicked: color_dialog.visible = false
                }
            }
        }
    }
}
