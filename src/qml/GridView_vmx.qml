import QtQuick 2.6
import QtQuick.Controls 1.5
import QtQuick.Controls 2.5 as C2

// A grid of icon buttons, one per action of the model, wrapped to as many
// columns as fit beside the assembly panel: a click triggers the action; a
// checkable grid keeps the clicked button highlighted.
GridView {
    id: contentView

    property int highlightedIndex: -1
    property bool checkable: false
    property string iconPrefix: ""
    property int iconSize: 0
    property int customContentWidth: 70
    property int customContentHeight: 50
    property int customSpacing: dp(5)
    property int customTextHeight: dp(10)
    property int elementsNum: 0
    property bool btnsEnabled: true
    readonly property int __areaWidth: dp(customContentWidth > 0 ? customContentWidth : 70)
    readonly property int __areaHeight: dp(customContentHeight > 0 ? customContentHeight : 50)
    readonly property int __columnWidth: customContentWidth + customSpacing

    signal btnClicked(int index)
    signal selectionChanged()

    cellWidth: dp(85)
    cellHeight: dp(75)
    height: dp(155) - dp(80)
    width: __columnWidth > 0
           ? Math.min(elementsNum, Math.floor((root_window.width - dp(40) - modelTreeWidth) / __columnWidth)) * __columnWidth - 6
           : 0
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    maximumFlickVelocity: 24000

    Component.onCompleted: TreeSelectionModel.selectionChanged.connect(contentView.selectionChanged)

    //! Scrolls by whole rows, clamped to the content: one row per notch of
    //! the wheel, so that a row never stops half shown.
    function scrollRows(theRows) {
        var aLast = Math.max(0, contentHeight - height)
        var aRow = Math.round((contentY - originY) / cellHeight) + theRows
        contentY = originY + Math.max(0, Math.min(aLast, aRow * cellHeight))
    }

    // The flickable's own wheel handling flings the rows by a speed, not by
    // rows; over the buttons (which take no wheel) this area takes it first.
    MouseArea {
        id: wheel_area
        objectName: "gridWheelArea"
        parent: contentView
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.NoButton
        property int __pending: 0
        onWheel: {
            __pending += wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : -wheel.angleDelta.x
            var aNotches = __pending > 0 ? Math.floor(__pending / 120) : Math.ceil(__pending / 120)
            if (aNotches !== 0) {
                __pending -= aNotches * 120
                contentView.scrollRows(-aNotches)
            }
            wheel.accepted = true
        }
    }

    CustomScrollBar {
        id: grid_scrollbar
        objectName: "gridScrollBar"
        // Over the grid, not inside its moving content.
        parent: contentView
        flickable: contentView
        anchors.right: parent.right
        anchors.rightMargin: dp(15)
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: dp(3)
        z: 2
    }

    delegate: Rectangle {
        id: cell
        color: "transparent"
        width: button.width + dp(10)
        height: button.height + dp(15)

        readonly property var action: modelData
        readonly property bool highlighted: index === contentView.highlightedIndex

        onHighlightedChanged: button.state = highlighted ? "active" : "standard"

        Component.onCompleted: {
            button.state = highlighted ? "active" : "standard"
            appear_animation.start()
        }

        C2.Button {
            id: button
            objectName: "gridButton" + index
            x: dp(5)
            y: dp(5)
            padding: 0
            hoverEnabled: true
            enabled: cell.action ? cell.action.enabled : false
            opacity: 0
            width: contentView.__areaWidth
            height: contentView.__areaHeight + contentView.customTextHeight
            property color backColor: aStandardColor
            property color textColor: aStandardFontColor

            onHoveredChanged: {
                if (state !== "active") {
                    state = hovered ? "hovered" : "standard"
                }
            }
            onClicked: {
                contentView.currentIndex = index
                if (contentView.checkable) {
                    contentView.highlightedIndex = index
                    state = "active"
                }
                if (cell.action) {
                    cell.action.trigger()
                }
                contentView.btnClicked(index)
            }

            states: [
                State { name: "standard"; PropertyChanges { target: button; backColor: aStandardColor; textColor: aStandardFontColor } },
                State { name: "hovered"; PropertyChanges { target: button; backColor: aHoveredColor } },
                State { name: "active"; PropertyChanges { target: button; backColor: anActiveColor; textColor: anActiveFontColor } }
            ]
            transitions: [
                Transition { from: "standard"; to: "hovered"; ColorAnimation { duration: aDuration } },
                Transition { from: "hovered"; to: "standard"; ColorAnimation { duration: aDuration } },
                Transition { from: "hovered"; to: "active"; ColorAnimation { duration: aDuration } },
                Transition { from: "active"; to: "standard"; ColorAnimation { duration: aDuration } }
            ]

            background: Rectangle { color: button.backColor }
            contentItem: Item {
                Rectangle {
                    id: icon_area
                    width: contentView.__areaWidth
                    height: contentView.__areaHeight
                    color: button.backColor

                    CustomImage {
                        anchors.centerIn: parent
                        width: contentView.iconSize === 0 ? dp(72) : dp(40)
                        height: contentView.iconSize === 0 ? dp(48) : dp(40)
                        fillMode: Image.PreserveAspectFit
                        source: !cell.action || !cell.action.iconName ? ""
                              : (contentView.iconSize === 0 ? scaleController.iconSVGPath(cell.action.iconName)
                                                            : scaleController.iconPath(cell.action.iconName, contentView.iconSize, contentView.iconPrefix))
                    }
                }
                Text {
                    anchors.top: icon_area.bottom
                    width: icon_area.width
                    height: contentView.customTextHeight
                    text: cell.action ? cell.action.text : ""
                    textFormat: Text.PlainText
                    font: font11
                    // One line, cut at its end: a wrapped label showed only its
                    // first word ("Plastique" for two different plastics).
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    color: button.textColor
                    renderType: useNativeTextRender ? Text.NativeRendering : Text.QtRendering
                }
            }

            SequentialAnimation {
                id: appear_animation
                PauseAnimation { duration: aDuration }
                ParallelAnimation {
                    NumberAnimation { target: button; property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
                    NumberAnimation { target: button; property: "y"; from: dp(5) - dp(10); to: dp(5); duration: 150; easing.type: Easing.OutQuad }
                }
            }
        }
    }
}
