import QtQuick 2.6
import OCCT 1.0

// Display style of the view: shaded, shaded with edges, wireframe, hidden
// lines. The entry of the viewer's current mode stays highlighted.
Row {
    id: style_panel
    spacing: dp(5)

    property var viewer: null
    property int highlightedIndex: 0

    readonly property var modes: [Corvisto.DisplayMode_SmoothShading, Corvisto.DisplayMode_EdgeShading,
                                  Corvisto.DisplayMode_Wireframe, Corvisto.DisplayMode_WireframeHLR]

    function indexOfMode(theMode) {
        if (theMode === Corvisto.DisplayMode_EdgeShading) return 1
        if (theMode === Corvisto.DisplayMode_Wireframe) return 2
        if (theMode === Corvisto.DisplayMode_WireframeHLR) return 3
        return 0
    }

    onViewerChanged: if (viewer) highlightedIndex = indexOfMode(viewer.CurrentDisplayMode())

    Repeater {
        model: [
            { text: qsTr("Shaded"), icon: "vmx_viewer_style_shaded" },
            { text: qsTr("Edges"), icon: "vmx_viewer_style_shaded-wf" },
            { text: qsTr("Wireframe"), icon: "vmx_viewer_style_wireframe" },
            { text: qsTr("Hidden lines"), icon: "vmx_viewer_style_wireframe-hl" }
        ]
        delegate: Rectangle {
            objectName: "styleEntry" + index
            width: dp(80)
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
                    highlightedIndex = index
                    if (viewer) {
                        viewer.UpdateDisplayModes(modes[index])
                    }
                }
            }
        }
    }
}
