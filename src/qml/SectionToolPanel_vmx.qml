import QtQuick 2.6

// The section plane: none, or normal to X, Y or Z through the origin. The
// plane's helpers are shown while a plane is on and the panel is open.
Row {
    id: section_panel
    spacing: dp(5)

    property var viewer: null
    property int highlightedIndex: 0

    readonly property var normals: ["OFF", "DX", "DY", "DZ"]

    onViewerChanged: {
        if (!viewer) {
            return
        }
        var anIndex = normals.indexOf(viewer.clipPlaneNormal())
        highlightedIndex = anIndex > 0 ? anIndex : 0
        viewer.showClipHelpers(highlightedIndex !== 0)
    }

    Component.onDestruction: if (viewer) viewer.showClipHelpers(false)

    Repeater {
        model: [
            { text: qsTr("No Section"), icon: "vmx_viewer_section_no" },
            { text: qsTr("X-Plane"), icon: "vmx_viewer_section_x" },
            { text: qsTr("Y-Plane"), icon: "vmx_viewer_section_y" },
            { text: qsTr("Z-Plane"), icon: "vmx_viewer_section_z" }
        ]
        delegate: Rectangle {
            objectName: "sectionEntry" + index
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
                        viewer.setClipPlaneNormal(normals[index], -1)
                        viewer.setClipPlanePosition(0)
                    }
                }
            }
        }
    }
}
