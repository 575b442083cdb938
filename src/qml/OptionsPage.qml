import QtQuick 2.6
import QtQuick.Controls 2.5 as C2

// One page of the second window's settings: every row of an option model
// with its control (switch, stepped choice, slider or colour); an edit is
// written to the model, which stores it.
Rectangle {
    id: options_page
    color: aHoveredColor

    //! The option model shown; none gives an empty page.
    property var myModel: null
    property string title: ""

    function setValue(theId, theValue) {
        if (myModel) {
            myModel.setOptionValue(theId, theValue)
        }
    }

    // A stored colour that is not one falls back to the default.
    function validColor(theValue, theDefault) {
        var isColor = function(theText) { return /^#([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i.test(theText) }
        if (isColor(String(theValue))) {
            return String(theValue)
        }
        return isColor(String(theDefault)) ? String(theDefault) : "#ffffff"
    }

    ListView {
        id: options_list
        objectName: "optionsList"
        anchors.fill: parent
        anchors.margins: dp(10)
        anchors.leftMargin: dp(30)
        anchors.rightMargin: dp(30)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: myModel
        C2.ScrollBar.vertical: C2.ScrollBar {}

        delegate: Item {
            id: option_row
            objectName: "optionRow_" + optionID
            width: options_list.width
            height: optionVisible ? Math.max(row_text.height, dp(30)) + dp(14) : 0
            visible: optionVisible
            enabled: optionEnabled

            readonly property bool isGroup: optionCtrl === "group"
            readonly property var rowValue: optionValue
            readonly property var rowDefault: defaultOptionValue
            readonly property var rowValues: valuesList
            readonly property string rowId: optionID

            Text {
                id: row_text
                anchors.left: parent.left
                anchors.right: row_control.left
                anchors.rightMargin: dp(10)
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: optionText
                font: option_row.isGroup ? font15 : font12
                color: option_row.enabled ? anActiveFontColor : aHiddenItemColor
            }

            Loader {
                id: row_control
                objectName: "rowControl"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: item ? item.width : 0
                sourceComponent: optionCtrl === "switch" ? switch_control
                               : optionCtrl === "combo" ? combo_control
                               : optionCtrl === "slider" ? slider_control
                               : optionCtrl === "color" ? color_control : null
            }

            Component {
                id: switch_control
                SwitchControl {
                    objectName: "switchControl"
                    switchedOn: option_row.rowValue === true || option_row.rowValue === "true"
                    onToggled: setValue(option_row.rowId, !switchedOn)
                }
            }

            Component {
                id: combo_control
                ArrowComboBox {
                    objectName: "comboControl"
                    model: option_row.rowValues ? option_row.rowValues : []
                    currentIndex: option_row.rowValue !== undefined ? Number(option_row.rowValue) : -1
                    onActivated: setValue(option_row.rowId, theIndex)
                }
            }

            Component {
                id: slider_control
                C2.Slider {
                    objectName: "sliderControl"
                    width: options_list.width * 2 / 5
                    from: minValue
                    to: maxValue
                    stepSize: 1
                    value: option_row.rowValue !== undefined ? Number(option_row.rowValue) : from
                    onMoved: if (value !== Number(option_row.rowValue)) setValue(option_row.rowId, value)
                }
            }

            Component {
                id: color_control
                Rectangle {
                    objectName: "colorControl"
                    width: dp(70)
                    height: dp(30)
                    color: validColor(option_row.rowValue, option_row.rowDefault)
                    border.color: aBorderColor
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            color_picker.optionId = option_row.rowId
                            color_picker.open(parent.color)
                        }
                    }
                }
            }
        }
    }

    ColorDialog {
        id: color_picker
        objectName: "colorPicker"
        anchors.centerIn: parent
        z: 10
        property string optionId: ""
        onAccepted: setValue(optionId, String(theColor))
    }
}
