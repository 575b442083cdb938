import QtQuick 2.6

// A choice stepped through with two arrows: the shown value is the one of
// `currentIndex`; a step reports the new index through `activated`.
Item {
    id: arrow_combo
    width: dp(150)
    height: dp(30)

    property var model: []
    property int currentIndex: -1
    readonly property int count: model ? model.length : 0

    signal activated(int theIndex)

    function step(theDelta) {
        var anIndex = currentIndex + theDelta
        if (anIndex >= 0 && anIndex < count) {
            activated(anIndex)
        }
    }

    Text {
        id: left_arrow
        objectName: "previousValue"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "\u25C2"
        font: font15
        color: currentIndex > 0 ? anActiveFontColor : aBorderColor
        MouseArea { anchors.fill: parent; anchors.margins: -dp(5); onClicked: step(-1) }
    }

    Text {
        objectName: "currentValue"
        anchors.left: left_arrow.right
        anchors.right: right_arrow.left
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: currentIndex >= 0 && currentIndex < count ? String(model[currentIndex]) : ""
        font: font12
        color: anActiveFontColor
    }

    Text {
        id: right_arrow
        objectName: "nextValue"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: "\u25B8"
        font: font15
        color: currentIndex < count - 1 ? anActiveFontColor : aBorderColor
        MouseArea { anchors.fill: parent; anchors.margins: -dp(5); onClicked: step(1) }
    }
}
