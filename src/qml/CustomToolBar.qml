import QtQuick 2.6

// The second window's tool bar: the product's buttons plus "Measure". Its
// state is the open panel ("default" for none); the panel is loaded into the
// band below the bar, right of the model tree.
Item {
    id: custom_tool_bar
    height: button_row.height + blue_line.height + (panel_band.visible ? panel_band.height : 0)

    //! The viewer the panels act on.
    property var viewer: null
    readonly property var panelSources: ({
        "style": "StyleToolPanel.qml",
        "orientation": "OrientationToolPanel.qml",
        "section": "SectionToolPanel.qml",
        "explode": "ExplodeToolPanel.qml",
        "materials": "MaterialsToolPanel.qml",
        "measure": "MeasurePanel.qml"
    })
    readonly property var panelButtons: [
        { key: "style", name: QT_TR_NOOP("Style"), icon: "vmx_viewer_icon_style" },
        { key: "orientation", name: QT_TR_NOOP("Orientation"), icon: "vmx_viewer_icon_orientation" },
        { key: "section", name: QT_TR_NOOP("Section"), icon: "vmx_viewer_icon_section" },
        { key: "explode", name: QT_TR_NOOP("Explode"), icon: "vmx_viewer_icon_explode" },
        { key: "materials", name: QT_TR_NOOP("Materials"), icon: "vmx_viewer_icon_materials" },
        { key: "measure", name: QT_TR_NOOP("Measure"), icon: "vmx_viewer_icon_measure" }
    ]

    state: "default"

    function togglePanel(theName) {
        state = state === theName ? "default" : theName
    }

    // The wheel stops at the bar.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel.accepted = true
    }

    Rectangle {
        anchors.fill: button_row
        color: aStandardColor
    }

    Row {
        id: button_row
        objectName: "buttonRow"
        anchors.left: parent.left
        anchors.right: parent.right
        height: dp(60)

        CustomToolbarButton {
            id: menu_button
            objectName: "menuBtn"
            name: cadTr(qsTr("Menu"))
            iconName: "vmx_viewer_icon_menu"
            showDropDownArrow: false
            checked: side_bar.visible
            onClicked: {
                custom_tool_bar.state = "default"
                side_bar.visible = !side_bar.visible
            }
        }

        Rectangle { width: 1; height: parent.height; color: aSeparatorColor }

        Repeater {
            model: panelButtons
            CustomToolbarButton {
                objectName: modelData.key + "Btn"
                name: cadTr(qsTranslate("CustomToolBar", modelData.name))
                iconName: modelData.icon
                checked: custom_tool_bar.state === modelData.key
                onClicked: togglePanel(modelData.key)
            }
        }

        Rectangle { width: 1; height: parent.height; color: aSeparatorColor }

        CustomToolbarButton {
            objectName: "massPropsBtn"
            name: cadTr(qsTr("Mass Props."))
            iconName: "vmx_viewer_icon_massprop"
            showDropDownArrow: false
            checked: properties_window_loader.visible
            onClicked: root_window.toggleProperties()
        }
    }

    Rectangle {
        id: blue_line
        objectName: "blueLine"
        anchors.top: button_row.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(1, dp(2))
        color: aVmxBlueColor
    }

    Rectangle {
        id: panel_band
        objectName: "panelBand"
        anchors.top: blue_line.bottom
        x: modelTreeWidth + 1
        width: parent.width - x
        height: dp(85)
        color: aStandardColor
        visible: panel_loader.status === Loader.Ready

        Loader {
            id: panel_loader
            objectName: "panelLoader"
            anchors.centerIn: parent
            source: panelSources[custom_tool_bar.state] !== undefined ? panelSources[custom_tool_bar.state] : ""
            onLoaded: {
                if (item.initialValue !== undefined) {
                    item.initialValue = main_item.lastExplodeValue
                    item.finished.connect(function(theValue) { main_item.lastExplodeValue = theValue })
                }
                item.viewer = custom_tool_bar.viewer
            }
        }
    }
}
