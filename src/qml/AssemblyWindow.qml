import QtQuick 2.6

// The model tree panel at the left of the main window. It draws nothing yet,
// so the view stays uncovered.
Item {
    id: assembly_window_root
    width: 221

    property bool autoSync: false

    signal changedSelectedIndexes()

    function expandAndSelectTreeItems(theIndexes) {
    }

    function onModelReseted() {
    }

    function clearFilter() {
    }
}
