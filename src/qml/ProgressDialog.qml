import QtQuick 2.6
import QtQuick.Controls 2.5 as C2

// A plain progress band: what is read, how far, and a cancel button.
Rectangle {
    id: progress_band
    height: dp(40)
    color: aStandardColor

    property string processedType: ""
    property string processedFilename: ""
    //! Percent, 0 to 100.
    property int value: 0

    signal canceled()

    onVisibleChanged: if (visible) value = 0

    Text {
        objectName: "progressText"
        anchors.left: parent.left
        anchors.leftMargin: dp(10)
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width / 3
        elide: Text.ElideMiddle
        textFormat: Text.PlainText
        text: processedType + " " + processedFilename
        font: font12
        color: anActiveFontColor
    }

    C2.ProgressBar {
        objectName: "progressBar"
        anchors.centerIn: parent
        width: parent.width / 3
        from: 0
        to: 100
        value: progress_band.value
    }

    Text {
        objectName: "progressCancel"
        anchors.right: parent.right
        anchors.rightMargin: dp(10)
        anchors.verticalCenter: parent.verticalCenter
        text: cadTr(qsTr("Cancel"))
        font: font12
        color: aColorOfLink
        MouseArea {
            anchors.fill: parent
            onClicked: progress_band.canceled()
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: aVmxBlueColor
    }
}
