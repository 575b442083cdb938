import QtQuick 2.6

// The 22 materials; a click applies one to the selection. All are disabled
// while nothing that takes a material is selected (selectedMaterial -2).
ListView {
    id: materials_panel
    orientation: ListView.Horizontal
    spacing: dp(2)
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    height: dp(70)
    // As wide as the pop-up allows: the rest scrolls.
    width: Math.min(22 * (dp(56) + spacing), root_window.width - modelTreeWidth - dp(20))

    property var viewer: null
    property int highlightedIndex: viewer ? viewer.selectedMaterial : -2

    function readSelection() {
        highlightedIndex = Qt.binding(function() { return viewer ? viewer.selectedMaterial : -2 })
    }

    Connections {
        target: typeof TreeSelectionModel !== "undefined" ? TreeSelectionModel : null
        ignoreUnknownSignals: true
        function onSelectionChanged() {
            if (materials_panel.visible && viewer) {
                viewer.onTreeItemsSelected()
                materials_panel.readSelection()
            }
        }
    }

    model: [
        { text: qsTr("Default"), image: "plaster" },
        { text: qsTr("Plastic"), image: "plastified" },
        { text: qsTr("Shiny Plastic"), image: "plastified" },
        { text: qsTr("Satin"), image: "satined" },
        { text: qsTr("Metalized"), image: "metalized" },
        { text: qsTr("Brass"), image: "brass" },
        { text: qsTr("Bronze"), image: "bronze" },
        { text: qsTr("Copper"), image: "copper" },
        { text: qsTr("Gold"), image: "gold" },
        { text: qsTr("Pewter"), image: "pewter" },
        { text: qsTr("Silver"), image: "silver" },
        { text: qsTr("Steel"), image: "steel" },
        { text: qsTr("Chrome"), image: "chrome" },
        { text: qsTr("Aluminum"), image: "aluminium" },
        { text: qsTr("Stone"), image: "stone" },
        { text: qsTr("Obsidian"), image: "obsidian" },
        { text: qsTr("Charcoal"), image: "charcoal" },
        { text: qsTr("Neon"), image: "neon" },
        { text: qsTr("Jade"), image: "jade" },
        { text: qsTr("Water"), image: "water" },
        { text: qsTr("Glass"), image: "glass" },
        { text: qsTr("Diamond"), image: "diamond" }
    ]
    delegate: Rectangle {
        objectName: "materialEntry" + index
        width: dp(56)
        height: dp(70)
        // Disabled entries ignore hover and clicks; their look stays.
        enabled: highlightedIndex !== -2
        color: index === highlightedIndex ? anActiveColor
             : (entry_mouse.containsMouse ? aHoveredColor : aStandardColor)
        Image {
            anchors.top: parent.top
            anchors.topMargin: dp(4)
            anchors.horizontalCenter: parent.horizontalCenter
            width: dp(40)
            height: dp(40)
            source: scaleController.iconPath(modelData.image, 48, "materials")
        }
        Text {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: dp(6)
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: cadTr(modelData.text)
            font: font11
            color: index === highlightedIndex ? anActiveFontColor : aStandardFontColor
        }
        MouseArea {
            id: entry_mouse
            anchors.fill: parent
            hoverEnabled: main_item.hasMouse
            onClicked: if (viewer) viewer.selectedMaterial = index
        }
    }
}
