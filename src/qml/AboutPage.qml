import QtQuick 2.6

// Versions of the program and the libraries, the graphics driver's
// description (known once the first frame is drawn) and the switch that
// shows the hidden advanced options.
Rectangle {
    id: about_page
    color: aHoveredColor

    property var viewer: null
    property string title: cadTr(qsTr("About"))
    readonly property string productName: String(KISOVIEWER_PRODUCT).replace(/"/g, "")
    readonly property string openGLText: viewer && viewer.openGLInfo !== undefined ? viewer.openGLInfo : ""
    readonly property bool advancedShown: viewer && viewer.toShowAdvanced !== undefined ? viewer.toShowAdvanced : false

    Flickable {
        anchors.fill: parent
        anchors.margins: dp(20)
        contentHeight: about_column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: about_column
            width: parent.width
            spacing: dp(8)

            Text {
                objectName: "productName"
                width: parent.width
                text: productName
                textFormat: Text.PlainText
                font: font16_bold
                color: anActiveFontColor
            }
            Text {
                objectName: "occtVersion"
                width: parent.width
                text: "Open CASCADE Technology " + anOCCTver + " (" + aBuildArch + ", " + aBuildDate + ")"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: font12
                color: anActiveFontColor
            }
            Text {
                width: parent.width
                text: cadTr(qsTr("Graphics driver"))
                font: font13
                color: anActiveFontColor
            }
            Text {
                objectName: "openGLInfo"
                width: parent.width
                text: openGLText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: font11
                color: aStandardFontColor
            }
            Text {
                objectName: "advancedOptions"
                width: parent.width
                text: advancedShown ? cadTr(qsTr("Advanced options are shown"))
                                    : cadTr(qsTr("Show advanced options"))
                font: font12
                color: advancedShown ? aStandardFontColor : aColorOfLink
                MouseArea {
                    anchors.fill: parent
                    enabled: !advancedShown
                    onClicked: {
                        if (viewer) {
                            viewer.unhideAdvancedOptions()
                        }
                    }
                }
            }
        }
    }
}
