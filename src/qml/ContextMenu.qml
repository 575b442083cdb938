import QtQuick 2.6
import QtQuick.Controls 1.5

// The viewer's context menu; it offers nothing yet.
Menu {
    id: control

    function contains(listIds, id) {
        for (var i = 0; i < listIds.length; ++i) {
            if (listIds[i] === id) {
                return true
            }
        }
        return false
    }

    function fill() {
        return false
    }
}
