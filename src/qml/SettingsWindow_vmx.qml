import QtQuick 2.6

// The settings overlay; a click or Escape (handled by the main window)
// closes it.
Rectangle {
    id: settings_root
    visible: false
    anchors.fill: parent
    z: 50
    color: aDarkBackgroundColor

    Text {
        anchors.centerIn: parent
        text: cadTr(qsTr("Settings"))
        color: aTextColor
        font: font16
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root_item.state = "default"
    }
}
