import QtQuick 2.6
import OCCT 1.0

// The eight standard views; the entry of the current view stays highlighted.
Row {
    id: orientation_panel
    spacing: dp(5)

    property var viewer: null
    //! The view shown; read again when the selection changes (a fit may turn the view).
    property int highlightedIndex: viewer ? viewer.viewOrientationIndex : -1

    readonly property var commands: [Corvisto.CmdId_CmdNavigationAction_Top, Corvisto.CmdId_CmdNavigationAction_Left,
                                     Corvisto.CmdId_CmdNavigationAction_Right, Corvisto.CmdId_CmdNavigationAction_Bottom,
                                     Corvisto.CmdId_CmdNavigationAction_Front, Corvisto.CmdId_CmdNavigationAction_Back,
                                     Corvisto.CmdId_CmdNavigationAction_Isometric1, Corvisto.CmdId_CmdNavigationAction_Isometric2]

    Connections {
        target: TreeSelectionModel
        function onSelectionChanged() {
            if (orientation_panel.visible && viewer) {
                highlightedIndex = Qt.binding(function() { return viewer ? viewer.viewOrientationIndex : -1 })
            }
        }
    }

    Repeater {
        model: [
            { text: qsTr("Top"), icon: "vmx_viewer_orientation_top" },
            { text: qsTr("Left"), icon: "vmx_viewer_orientation_left" },
            { text: qsTr("Right"), icon: "vmx_viewer_orientation_right" },
            { text: qsTr("Bottom"), icon: "vmx_viewer_orientation_bottom" },
            { text: qsTr("Front"), icon: "vmx_viewer_orientation_front" },
            { text: qsTr("Back"), icon: "vmx_viewer_orientation_back" },
            { text: qsTr("Iso 1"), icon: "vmx_viewer_orientation_iso1" },
            { text: qsTr("Iso 2"), icon: "vmx_viewer_orientation_iso2" }
        ]
        delegate: Rectangle {
            objectName: "orientationEntry" + index
            width: dp(64)
            height: dp(70)
            color: index === highlightedIndex ? anActiveColor : (entry_mouse.containsMouse ? aHoveredColor : aStandardColor)
            Image {
                anchors.top: parent.top
                anchors.topMargin: dp(8)
                anchors.horizontalCenter: parent.horizontalCenter
                width: dp(32)
                height: dp(32)
                sourceSize: Qt.size(width, height)
                source: scaleController.iconSVGPath(modelData.icon)
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: dp(6)
                anchors.horizontalCenter: parent.horizontalCenter
                text: cadTr(modelData.text)
                font: font11
                color: index === highlightedIndex ? anActiveFontColor : aStandardFontColor
            }
            MouseArea {
                id: entry_mouse
                anchors.fill: parent
                hoverEnabled: main_item.hasMouse
                onClicked: {
                    if (viewer) {
                        viewer.cadRunCommand(commands[index])
                    }
                }
            }
        }
    }
}
