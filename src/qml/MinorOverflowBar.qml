import QtQuick 2.6

// The overflow bar with the gesture modes; hidden in the product window, so
// the mode stays orbit rotation.
Item {
    id: minor_overflow_bar_root
    visible: false

    property string transformation: "rotate_orbit"
    property string __previousTransformation: ""

    function undoTransformation() {
        if (transformation === "polygon" && __previousTransformation !== "") {
            transformation = __previousTransformation
        }
    }
}
