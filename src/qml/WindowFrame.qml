import QtQuick 2.6

// The frameless main window's frame: a line of the border colour along each
// edge, drawn over the window's content.
Item {
    Rectangle {
        id: topBorderColor
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: borderSize
        color: activeBorderColor
    }

    Rectangle {
        id: bottomBorderColor
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: borderSize
        color: activeBorderColor
    }

    Rectangle {
        id: leftBorderColor
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: borderSize
        color: activeBorderColor
    }

    Rectangle {
        id: rightBorderColor
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: borderSize
        color: activeBorderColor
    }
}
