import QtQuick 2.6
import QtQuick.Controls 2.5 as C2

// The opened file's properties, title above value; none published or no
// file open gives an empty list.
Rectangle {
    id: file_page
    color: aHoveredColor

    property string title: cadTr(qsTr("File information"))
    readonly property var propertiesModel: filePropertiesModel
    readonly property alias list: properties_list

    ListView {
        id: properties_list
        objectName: "filePropertiesList"
        anchors.fill: parent
        anchors.margins: dp(20)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        spacing: dp(6)
        model: propertiesModel
        C2.ScrollBar.vertical: C2.ScrollBar {}

        delegate: Column {
            width: properties_list.width
            Text {
                width: parent.width
                text: propTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: font12
                color: aStandardFontColor
            }
            Text {
                width: parent.width
                text: propValue !== undefined ? String(propValue) : ""
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font: font12
                color: anActiveFontColor
            }
        }
    }

    Text {
        objectName: "noFileProperties"
        anchors.centerIn: parent
        visible: properties_list.count === 0
        text: cadTr(qsTr("none"))
        font: font12
        color: aStandardFontColor
    }
}
