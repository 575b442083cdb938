import QtQuick 2.6
import QtQuick.Window 2.2

// The transparent window that previews where a dragged main window will
// snap: a frame of the product colour, shaped by the application object.
Window {
    // Read by the application object, which shapes the window to its
    // frame: without a compositor the transparent middle would be black.
    property int borderSize: aeroBorderSize
    x: 0
    y: 0
    width: 1
    height: 1
    color: "#00000000"
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint

    Rectangle {
        id: aeroTopBorder
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: aeroBorderSize
        color: aVmxBlueColor
    }

    Rectangle {
        id: aeroLeftBorder
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: aeroBorderSize
        color: aVmxBlueColor
    }

    Rectangle {
        id: aeroRightBorder
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: aeroBorderSize
        color: aVmxBlueColor
    }

    Rectangle {
        id: aeroBottomBorder
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: aeroBorderSize
        color: aVmxBlueColor
    }
}
