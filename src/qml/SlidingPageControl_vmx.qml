import QtQuick 2.6

// Pages side by side, one shown at a time, swiped unless locked. The
// context value (a row's default, while one is selected) shows below them.
Item {
    id: page_control

    property var visualModel: null
    property bool isFirstStart: true
    property bool isPageLocked: false
    property bool restoreButtons: false
    property int bottomHeight: dp(40)
    property string contextValue: ""
    property real contentHeight: sliding_view.height
    property real contentWidth: sliding_view.width

    signal closePage()
    signal currentPageChanged()

    function getVisualModel() {
        return visualModel
    }

    function getCurrentIndex() {
        return sliding_view.currentIndex
    }

    function setCurrentIndex(theIndex) {
        sliding_view.currentIndex = theIndex
        sliding_view.positionViewAtIndex(theIndex, ListView.Beginning)
    }

    onVisibleChanged: {
        if (visible && isFirstStart) {
            isFirstStart = false
            setCurrentIndex(0)
        }
    }

    // The wheel scrolls the page, never what lies under the control.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel.accepted = true
    }

    ListView {
        id: sliding_view
        objectName: "slidingView"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: context_text.top
        orientation: ListView.Horizontal
        model: visualModel
        clip: true
        interactive: !isPageLocked
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 1
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: dp(200)
        onCurrentIndexChanged: page_control.currentPageChanged()
    }

    Rectangle {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: aVmxBlueColor
    }

    Text {
        id: context_text
        objectName: "contextValueText"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: dp(30)
        height: contextValue !== "" ? bottomHeight : 0
        visible: contextValue !== ""
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideMiddle
        text: cadTr(qsTr("Default value:")) + " " + contextValue
        textFormat: Text.PlainText
        font: font12
        color: aStandardFontColor
    }
}
