import QtQuick 2.6
import OCCT 1.0

// A small bar for the assembly tree: select the parent of the selected
// part, delete the selection. Its offset in the minor bar row goes to the
// controller so that the view leaves room for it.
Rectangle {
    id: minor_assembly_bar
    width: dp(48)
    height: button_column.height
    color: aStandardColor
    border.color: aBorderColor

    property var viewer: null
    //! Place of the bar in the row of minor bars.
    property int barIndex: 0
    readonly property bool partSelected: viewer && viewer.isModelPartSelected !== undefined
                                         ? viewer.isModelPartSelected : false

    function reportShift() {
        if (viewer) {
            viewer.setMinorBarShift(barIndex, Math.round(width))
        }
    }

    onViewerChanged: reportShift()
    onWidthChanged: reportShift()

    Column {
        id: button_column
        Repeater {
            model: [
                { name: "parent", text: QT_TR_NOOP("Parent") },
                { name: "delete", text: QT_TR_NOOP("Delete") }
            ]
            Rectangle {
                objectName: "assemblyBar_" + modelData.name
                width: minor_assembly_bar.width
                height: dp(40)
                color: bar_mouse.pressed ? anActiveColor : "transparent"
                opacity: partSelected ? 1 : 0.5
                Text {
                    anchors.centerIn: parent
                    text: cadTr(qsTranslate("MinorAssemblyBar", modelData.text))
                    font: font11
                    color: anActiveFontColor
                }
                MouseArea {
                    id: bar_mouse
                    anchors.fill: parent
                    enabled: partSelected
                    onClicked: {
                        if (!viewer) {
                            return
                        }
                        if (modelData.name === "parent") {
                            viewer.onParentSelection()
                        } else {
                            viewer.cadRunCommand(Corvisto.CmdId_CmdDelete)
                        }
                    }
                }
            }
        }
    }
}
