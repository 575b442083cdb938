import QtQuick 2.6

// The exploded view, 0 to 100 %: the slider's value is kept by the main
// window between openings (initialValue in, finished out).
Row {
    id: explode_panel
    spacing: dp(60)
    opacity: 0

    property var viewer: null
    property real initialValue: 0
    signal finished(real theValue)

    onInitialValueChanged: explode_slider.value = initialValue
    Component.onDestruction: finished(explode_slider.value)

    SequentialAnimation {
        running: true
        PauseAnimation { duration: 80 }
        ParallelAnimation {
            NumberAnimation { target: explode_panel; property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
            NumberAnimation { target: explode_panel; property: "y"; from: -dp(10); to: 0; duration: 150; easing.type: Easing.OutQuad }
        }
    }

    Rectangle {
        id: min_button
        objectName: "explodeMinButton"
        width: dp(40)
        height: dp(40)
        anchors.verticalCenter: parent.verticalCenter
        color: min_mouse.containsMouse ? aHoveredColor : aStandardColor
        Text {
            anchors.centerIn: parent
            text: explode_slider.from
            font: font12
            color: anActiveFontColor
        }
        MouseArea {
            id: min_mouse
            anchors.fill: parent
            hoverEnabled: main_item.hasMouse
            onClicked: explode_slider.value = explode_slider.from
        }
    }

    CustomSlider {
        id: explode_slider
        objectName: "explodeSlider"
        anchors.verticalCenter: parent.verticalCenter
        width: root_window.width / 3
        showValue: false
        from: 0
        to: 100
        stepSize: 1
        onValueChanged: if (viewer) viewer.SetExplodePosition(value / 100)
    }

    Rectangle {
        id: max_button
        objectName: "explodeMaxButton"
        width: dp(40)
        height: dp(40)
        anchors.verticalCenter: parent.verticalCenter
        color: max_mouse.containsMouse ? aHoveredColor : aStandardColor
        Text {
            anchors.centerIn: parent
            text: explode_slider.to
            font: font12
            color: anActiveFontColor
        }
        MouseArea {
            id: max_mouse
            anchors.fill: parent
            hoverEnabled: main_item.hasMouse
            onClicked: explode_slider.value = explode_slider.to
        }
    }
}
