import QtQuick 2.6

// The about overlay; a click or Escape (handled by the main window) closes it.
Rectangle {
    id: about_root
    visible: false
    anchors.fill: parent
    z: 50
    color: aDarkBackgroundColor

    function updateVersionMessage(theIsSuccess) {
    }

    Text {
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        text: cadTr(qsTr("Velmora Viewer")) + "\nOCCT " + anOCCTver + ", " + aBuildArch
              + "\nQt " + TheVersionOfQt
        color: aTextColor
        font: font16
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root_item.state = "default"
    }
}
