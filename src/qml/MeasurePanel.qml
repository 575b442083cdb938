import QtQuick 2.6
import OCCT 1.0

// Drives the controller's measuring tool: a kind starts (or restarts)
// measuring, "Stop" ends it; the line below says what the tool does.
Row {
    id: measure_panel
    spacing: dp(10)

    property var viewer: null
    //! The measuring kind in use, -1 when not measuring.
    property int activeMode: -1
    readonly property bool measuring: activeMode >= 0
    readonly property var modes: [
        { mode: MeasureController.MeasureType_Distance, name: QT_TR_NOOP("Distance") },
        { mode: MeasureController.MeasureType_Length, name: QT_TR_NOOP("Length") },
        { mode: MeasureController.MeasureType_Angle, name: QT_TR_NOOP("Angle") },
        { mode: MeasureController.MeasureType_Radius, name: QT_TR_NOOP("Radius") }
    ]

    function measureTool() {
        return viewer && viewer.measure ? viewer.measure : null
    }

    function start(theMode) {
        var aTool = measureTool()
        if (!aTool) {
            return
        }
        aTool.initMeasure(theMode)
        activeMode = aTool.isActive ? theMode : -1
    }

    function stop() {
        var aTool = measureTool()
        if (aTool) {
            aTool.stopMeasure()
            activeMode = aTool.isActive ? activeMode : -1
        }
    }

    // The tool is left stopped when the panel closes.
    Component.onDestruction: if (measuring) stop()

    Repeater {
        model: modes
        Rectangle {
            objectName: "measureMode_" + modelData.mode
            width: dp(80)
            height: dp(40)
            color: activeMode === modelData.mode ? anActiveColor : (mode_mouse.containsMouse ? aHoveredColor : aStandardColor)
            border.color: aBorderColor
            Text {
                anchors.centerIn: parent
                text: cadTr(qsTranslate("MeasurePanel", modelData.name))
                font: font12
                color: anActiveFontColor
            }
            MouseArea {
                id: mode_mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: start(modelData.mode)
            }
        }
    }

    Rectangle {
        objectName: "measureStop"
        width: dp(80)
        height: dp(40)
        color: stop_mouse.containsMouse ? aHoveredColor : aStandardColor
        border.color: aBorderColor
        opacity: measuring ? 1 : 0.5
        Text {
            anchors.centerIn: parent
            text: cadTr(qsTr("Stop"))
            font: font12
            color: anActiveFontColor
        }
        MouseArea {
            id: stop_mouse
            anchors.fill: parent
            hoverEnabled: true
            enabled: measuring
            onClicked: stop()
        }
    }

    Text {
        objectName: "measureState"
        anchors.verticalCenter: parent.verticalCenter
        text: measuring ? cadTr(qsTr("Pick the shapes to measure")) : cadTr(qsTr("Not measuring"))
        font: font12
        color: aStandardFontColor
    }
}
