import QtQuick 2.6
import QtQuick.Controls 2.5 as C2
import OCCT 1.0

// A report of the selected shape's properties, one section at a time: the
// path of the selection, then the (name, value) rows of the section.
// While shown, the chosen section follows the selection.
Rectangle {
    id: properties_window
    width: dp(360)
    height: dp(420)
    color: aStandardColor
    border.color: aBorderColor

    property var viewer: null
    property int section: Corvisto.ShapeProperties_BasicValidation
    readonly property var sections: [
        { value: Corvisto.ShapeProperties_BasicValidation, name: QT_TR_NOOP("Validation") },
        { value: Corvisto.ShapeProperties_BasicComputed, name: QT_TR_NOOP("Computed") },
        { value: Corvisto.ShapeProperties_Statistics, name: QT_TR_NOOP("Statistics") },
        { value: Corvisto.ShapeProperties_Materials, name: QT_TR_NOOP("Materials") }
    ]
    property var rows: []
    property string selectionPath: ""

    function hasViewer() {
        return viewer !== null && viewer !== undefined
    }

    function refresh() {
        if (!hasViewer()) {
            rows = []
            selectionPath = ""
            return
        }
        selectionPath = viewer.getSelectedTreeItemPath().join(" / ")
        var aRows = []
        if (viewer.hasShapeProperties(section)) {
            var aList = viewer.getShapeProperties(section)
            for (var i = 0; i + 1 < aList.length; i += 2) {
                aRows.push({ name: aList[i], value: aList[i + 1] })
            }
        }
        rows = aRows
    }

    function follow(theToFollow) {
        if (hasViewer()) {
            viewer.setUpdateShapeProperties(section, theToFollow)
        }
    }

    onSectionChanged: {
        for (var i = 0; i < sections.length; ++i) {
            if (hasViewer()) {
                viewer.setUpdateShapeProperties(sections[i].value, visible && sections[i].value === section)
            }
        }
        refresh()
    }
    onVisibleChanged: {
        follow(visible)
        if (visible) {
            refresh()
        }
    }
    onViewerChanged: refresh()
    Component.onDestruction: follow(false)

    Connections {
        target: hasViewer() ? viewer : null
        ignoreUnknownSignals: true
        function onShapePropertiesChanged() { properties_window.refresh() }
    }

    Column {
        anchors.fill: parent
        anchors.margins: dp(10)
        spacing: dp(6)

        Text {
            objectName: "selectionPath"
            width: parent.width
            text: selectionPath
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font: font12
            color: aStandardFontColor
        }
        Row {
            spacing: dp(6)
            Repeater {
                model: sections
                Text {
                    text: cadTr(qsTranslate("PropertiesWindow", modelData.name))
                    font: modelData.value === section ? font13_underline : font13
                    color: aColorOfLink
                    MouseArea { anchors.fill: parent; onClicked: section = modelData.value }
                }
            }
        }
        ListView {
            objectName: "propertyRows"
            width: parent.width
            height: parent.height - y
            clip: true
            model: rows
            C2.ScrollBar.vertical: C2.ScrollBar {}
            delegate: Row {
                spacing: dp(10)
                Text {
                    width: dp(150)
                    text: modelData.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: font12
                    color: aStandardFontColor
                }
                Text {
                    width: dp(170)
                    text: modelData.value
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font: font12
                    color: anActiveFontColor
                }
            }
        }
    }
}
