import QtQuick 2.6
import QtQml.Models 2.2

// Pages side by side, one shown: the header names it and steps to the
// previous or next one; the pages are sized by the control.
Item {
    id: sliding_control

    //! The pages (an ObjectModel of items with a `title`).
    property alias model: page_view.model
    property alias currentIndex: page_view.currentIndex
    readonly property int count: page_view.count
    readonly property real pageWidth: page_view.width
    readonly property real pageHeight: page_view.height
    readonly property string currentTitle: page_view.currentItem && page_view.currentItem.title !== undefined
                                           ? page_view.currentItem.title : ""

    signal closePage()

    function setCurrentIndex(theIndex) {
        if (theIndex >= 0 && theIndex < count) {
            page_view.currentIndex = theIndex
        }
    }

    Rectangle {
        id: header
        objectName: "pageHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: dp(40)
        color: aStandardColor

        Text {
            objectName: "previousPage"
            anchors.left: parent.left
            anchors.leftMargin: dp(10)
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2039"
            font: font16_bold
            color: currentIndex > 0 ? anActiveFontColor : aBorderColor
            MouseArea {
                anchors.fill: parent
                anchors.margins: -dp(8)
                onClicked: setCurrentIndex(currentIndex - 1)
            }
        }

        Text {
            objectName: "pageTitle"
            anchors.centerIn: parent
            text: currentTitle
            font: font15
            color: anActiveFontColor
        }

        Text {
            objectName: "nextPage"
            anchors.right: close_text.left
            anchors.rightMargin: dp(20)
            anchors.verticalCenter: parent.verticalCenter
            text: "\u203A"
            font: font16_bold
            color: currentIndex < count - 1 ? anActiveFontColor : aBorderColor
            MouseArea {
                anchors.fill: parent
                anchors.margins: -dp(8)
                onClicked: setCurrentIndex(currentIndex + 1)
            }
        }

        Text {
            id: close_text
            objectName: "closePage"
            anchors.right: parent.right
            anchors.rightMargin: dp(10)
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2715"
            font: font15
            color: anActiveFontColor
            MouseArea {
                anchors.fill: parent
                anchors.margins: -dp(8)
                onClicked: sliding_control.closePage()
            }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: aSeparatorColor
        }
    }

    ListView {
        id: page_view
        objectName: "pageView"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: aDuration
        boundsBehavior: Flickable.StopAtBounds
        clip: true
    }
}
