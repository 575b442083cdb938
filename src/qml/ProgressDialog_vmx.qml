import QtQuick 2.6

// The band that shows the running import: operation, file, progress and a
// way to cancel.
Rectangle {
    id: progress_background
    visible: false
    z: 40
    height: dp(48)
    color: aHoveredColor

    property string processedType: ""
    property string processedFilename: ""
    property int applicationProgress: 0

    signal progressValueUpdate(int progressValue)
    signal progressAnimationFinished()
    signal closed()

    function startAnimation() {
        applicationProgress = 0
    }

    // 100 ends the band.
    function setApplicationProgress(appProgress) {
        applicationProgress = Math.max(0, Math.min(100, appProgress))
        progressValueUpdate(applicationProgress)
        if (applicationProgress >= 100) {
            progressAnimationFinished()
            visible = false
        }
    }

    function startFadeAnimation() {
        visible = false
    }

    function abortProgress() {
        closed()
    }

    Text {
        id: progress_label
        objectName: "progress_label"
        anchors.left: parent.left
        anchors.leftMargin: dp(12)
        anchors.right: cancel_control.left
        anchors.top: parent.top
        anchors.topMargin: dp(6)
        elide: Text.ElideMiddle
        text: root_window.createTitleShort(processedType, processedFilename)
        color: anActiveFontColor
        font: font13
    }

    Rectangle {
        id: progress_bar
        objectName: "progress_bar"
        anchors.left: parent.left
        anchors.leftMargin: dp(12)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: dp(8)
        height: dp(6)
        width: (cancel_control.x - dp(24)) * applicationProgress / 100
        color: aVmxBlueColor
    }

    Rectangle {
        id: cancel_control
        objectName: "progress_cancel"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.rightMargin: dp(12)
        width: cancel_text.width + dp(12)
        height: dp(30)
        color: cancel_mouse.pressed ? aPressedSectionColor : aLightColor

        Text {
            id: cancel_text
            anchors.centerIn: parent
            text: cadTr(qsTr("Cancel"))
            color: anActiveFontColor
            font: font12
        }

        MouseArea {
            id: cancel_mouse
            anchors.fill: parent
            onClicked: progress_background.abortProgress()
        }
    }
}
