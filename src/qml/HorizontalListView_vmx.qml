import QtQuick 2.6
import QtQuick.Controls 1.5
import QtQuick.Controls 2.5 as C2

// A strip of icon buttons, one per action of the model: a click triggers the
// action; a checkable strip keeps the clicked button highlighted.
Item {
    id: control

    property var model: []
    property int highlightedIndex: -1
    property bool checkable: false
    property string iconPrefix: ""
    property int iconSize: 0
    property int customContentWidth: 0
    property int customContentHeight: 0
    property int customSpacing: 5
    property int customTextHeight: dp(10)
    readonly property int __areaWidth: dp(customContentWidth > 0 ? customContentWidth : 70)
    readonly property int __areaHeight: dp(customContentHeight > 0 ? customContentHeight : 50)
    readonly property alias listView: list_view

    signal btnClicked(int index)

    implicitWidth: 0
    implicitHeight: 0

    ListView {
        id: list_view
        objectName: "listView"
        anchors.fill: parent
        orientation: ListView.Horizontal
        interactive: false
        spacing: control.customSpacing
        model: control.model
        C2.ScrollIndicator.vertical: C2.ScrollIndicator { }

        delegate: Rectangle {
            id: cell
            color: "transparent"
            width: button.width + dp(10)
            height: button.height + dp(15)

            readonly property var action: modelData
            readonly property bool highlighted: index === control.highlightedIndex

            function stateFor() {
                if (highlighted) {
                    return "active"
                }
                return button.hovered ? "hovered" : "standard"
            }

            onHighlightedChanged: button.state = highlighted ? "active" : "standard"

            Component.onCompleted: {
                control.implicitWidth += width + control.customSpacing
                control.implicitHeight = height
                button.state = stateFor()
                appear_animation.start()
            }
            Component.onDestruction: control.implicitWidth -= width + control.customSpacing

            C2.Button {
                id: button
                objectName: "listButton" + index
                x: dp(5)
                y: dp(5)
                padding: 0
                hoverEnabled: true
                enabled: cell.action ? cell.action.enabled : false
                opacity: 0
                width: control.__areaWidth
                height: control.__areaHeight + control.customTextHeight
                property color backColor: aStandardColor
                property color textColor: aStandardFontColor

                onHoveredChanged: {
                    if (state !== "active") {
                        state = hovered ? "hovered" : "standard"
                    }
                }
                onClicked: {
                    list_view.currentIndex = index
                    if (control.checkable) {
                        control.highlightedIndex = index
                        state = "active"
                    }
                    if (cell.action) {
                        cell.action.trigger()
                    }
                    control.btnClicked(index)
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
                        width: control.__areaWidth
                        height: control.__areaHeight
                        color: button.backColor

                        CustomImage {
                            anchors.centerIn: parent
                            width: dp(72)
                            height: dp(48)
                            fillMode: Image.PreserveAspectFit
                            source: !cell.action || !cell.action.iconName ? ""
                                  : (control.iconSize === 0 ? scaleController.iconSVGPath(cell.action.iconName)
                                                            : scaleController.iconPath(cell.action.iconName, control.iconSize, control.iconPrefix))
                        }
                    }
                    Text {
                        anchors.top: icon_area.bottom
                        width: icon_area.width
                        height: control.customTextHeight
                        text: cell.action ? cell.action.text : ""
                        textFormat: Text.PlainText
                        font: font11
                        maximumLineCount: 1
                        wrapMode: Text.WordWrap
                        elide: Text.ElideLeft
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
}
