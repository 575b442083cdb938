import QtQuick 2.6
import QtQuick.Controls 1.5

// The 22 materials in the shared grid: it wraps to the columns that fit
// beside the tree and scrolls by rows (wheel, drag, scroll bar), so every
// material can be reached in the smallest window. A click applies the
// material to the selection. All are disabled while nothing that takes a
// material is selected (selectedMaterial -2).
GridView_vmx {
    id: materials_panel
    iconPrefix: "materials"
    iconSize: 48
    elementsNum: 22
    snapMode: GridView.SnapToRow

    property var viewer: null
    //! What the selection shows, read from the viewer; -2: nothing to set.
    property int selectedMaterial: viewer ? viewer.selectedMaterial : -2

    highlightedIndex: selectedMaterial

    // The viewer's value changes only with a notice of the shape properties:
    // a selection made in the tree is applied and read again by hand.
    function readSelection() {
        if (!visible) {
            return
        }
        if (viewer) {
            viewer.onTreeItemsSelected()
        }
        selectedMaterial = Qt.binding(function() { return viewer ? viewer.selectedMaterial : -2 })
    }

    // QML hears the selection model's notice before the C++ slot that copies
    // the selection into the tree model, where the controller reads it: read
    // at once, the first selection after opening the panel left it disabled.
    onSelectionChanged: Qt.callLater(readSelection)

    function apply(theIndex) {
        if (viewer) {
            viewer.selectedMaterial = theIndex
        }
    }

    readonly property var __entries: [
        [ qsTr("Default"), "plaster" ],
        [ qsTr("Plastic"), "plastified" ],
        [ qsTr("Shiny Plastic"), "plastified" ],
        [ qsTr("Satin"), "satined" ],
        [ qsTr("Metalized"), "metalized" ],
        [ qsTr("Brass"), "brass" ],
        [ qsTr("Bronze"), "bronze" ],
        [ qsTr("Copper"), "copper" ],
        [ qsTr("Gold"), "gold" ],
        [ qsTr("Pewter"), "pewter" ],
        [ qsTr("Silver"), "silver" ],
        [ qsTr("Steel"), "steel" ],
        [ qsTr("Chrome"), "chrome" ],
        [ qsTr("Aluminum"), "aluminium" ],
        [ qsTr("Stone"), "stone" ],
        [ qsTr("Obsidian"), "obsidian" ],
        [ qsTr("Charcoal"), "charcoal" ],
        [ qsTr("Neon"), "neon" ],
        [ qsTr("Jade"), "jade" ],
        [ qsTr("Water"), "water" ],
        [ qsTr("Glass"), "glass" ],
        [ qsTr("Diamond"), "diamond" ]
    ]

    Component {
        id: material_action
        Action {
            property int materialIndex: 0
            property string title: ""
            text: cadTr(title)
            // Disabled buttons ignore hover and clicks; their look stays.
            enabled: materials_panel.selectedMaterial !== -2
            onTriggered: materials_panel.apply(materialIndex)
        }
    }

    model: {
        var anActions = []
        for (var i = 0; i < __entries.length; ++i) {
            anActions.push(material_action.createObject(materials_panel, {
                materialIndex: i, title: __entries[i][0], iconName: __entries[i][1] }))
        }
        return anActions
    }
}
