import QtQuick 2.6

// The mass-properties dialog; hidden.
Rectangle {
    id: props_dialog_root
    visible: false

    function openDialog() {
        visible = true
    }

    function shapePropertiesChanged() {
    }

    function massPropertiesComputed(theResult) {
    }
}
