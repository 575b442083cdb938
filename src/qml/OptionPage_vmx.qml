import QtQuick 2.6
import QtQuick.Controls 2.5 as C2

// One page of option rows over an option list model: each row shows its
// text and the control its kind asks for; every change is written through
// the model at once. A press and hold selects a row (its default shows).
Item {
    id: options_page

    //! The option list; null until the window hands it over.
    property var myModel: null
    property string title: cadTr(qsTr("Page"))
    property int selectedItem: -1

    //! Whether the model holds its drop-downs still (it is refilling them).
    //! A plain ListModel may stand in for the option list (tests): it has no such method.
    function isIndexBlocked() {
        return myModel !== null && typeof myModel.isCurrentIndexBlocked === "function" && myModel.isCurrentIndexBlocked()
    }

    function setValue(theId, theValue) {
        if (myModel) {
            myModel.setOptionValue(theId, theValue)
        }
    }

    onVisibleChanged: if (!visible) selectedItem = -1

    ListView {
        id: options_list
        objectName: "optionsList"
        anchors.fill: parent
        anchors.topMargin: dp(5)
        anchors.bottomMargin: dp(5)
        anchors.leftMargin: dp(30)
        anchors.rightMargin: options_scroll.width + dp(7)
        boundsBehavior: Flickable.StopAtBounds
        maximumFlickVelocity: 15000
        spacing: 0
        clip: true
        model: myModel
        C2.ScrollBar.vertical: C2.ScrollBar { id: options_scroll; z: 1 }

        delegate: Item {
            id: option_item
            objectName: "optionRow_" + optionID
            width: options_list.width
            height: optionVisible ? option_text.height + dp(20) : 0
            visible: optionVisible
            enabled: optionEnabled

            readonly property bool isGroup: optionCtrl === "group"
            readonly property var modelValue: optionValue

            // Under the control: the control takes its own clicks.
            MouseArea {
                anchors.fill: parent
                onPressAndHold: if (!option_item.isGroup) selectedItem = index
                onClicked: selectedItem = -1
            }

            Text {
                id: option_text
                objectName: "optionText"
                anchors.left: parent.left
                anchors.right: control_item.left
                anchors.rightMargin: dp(10)
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.WordWrap
                text: optionText
                textFormat: Text.PlainText
                font: option_item.isGroup ? font15 : font12
                color: option_item.enabled ? anActiveFontColor : aHiddenItemColor
            }

            Rectangle {
                visible: option_item.isGroup
                anchors.top: option_text.bottom
                anchors.topMargin: 5
                anchors.left: parent.left
                anchors.right: parent.right
                height: dp(1)
                color: aBorderColor
            }

            Loader {
                id: control_item
                objectName: "controlItem"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: selectedItem !== index
                width: item ? item.width : 0
                sourceComponent: optionCtrl === "combo" ? combo_control
                               : optionCtrl === "switch" ? switch_control
                               : optionCtrl === "slider" ? slider_control
                               : optionCtrl === "color" ? color_control : null
            }

            Component {
                id: switch_control
                SwitchControl_vmx {
                    objectName: "switchControl"
                    switchedOn: option_item.modelValue === true || option_item.modelValue === "true"
                    onToggled: {
                        setValue(optionID, !switchedOn)
                        selectedItem = -1
                    }
                }
            }

            Component {
                id: combo_control
                ComboBox_vmx {
                    id: combo
                    objectName: "comboControl"
                    width: dp(90)
                    height: dp(30)
                    model: valuesList
                    property int selectedIndex: -1
                    property bool isCreated: false
                    readonly property int modelIndex: option_item.modelValue !== undefined ? Number(option_item.modelValue) : -1

                    Component.onCompleted: {
                        currentIndex = modelIndex
                        isCreated = true
                    }
                    onModelIndexChanged: {
                        currentIndex = modelIndex
                        if (!isIndexBlocked()) {
                            selectedIndex = modelIndex
                        }
                    }
                    onModelChanged: if (selectedIndex >= 0) currentIndex = selectedIndex
                    onCurrentIndexChanged: {
                        if (!isCreated || !myModel || isIndexBlocked() || currentIndex === modelIndex) {
                            return
                        }
                        selectedIndex = currentIndex
                        setValue(optionID, currentIndex)
                        selectedItem = -1
                    }
                }
            }

            Component {
                id: slider_control
                CustomSlider {
                    objectName: "sliderControl"
                    width: dp(options_list.width * 2 / 5)
                    height: dp(30)
                    from: minValue
                    to: maxValue
                    stepSize: 1
                    value: option_item.modelValue !== undefined ? Number(option_item.modelValue) : from
                    opacity: enabled ? 1.0 : 0.5
                    // Only a move by the user writes: creating the row does not.
                    onMoved: if (value !== Number(option_item.modelValue)) setValue(optionID, value)
                    onValueChanged: selectedItem = -1
                }
            }

            // No product option has this kind: the colour is shown, not edited.
            Component {
                id: color_control
                Rectangle {
                    width: dp(70)
                    height: dp(30)
                    color: option_item.modelValue !== undefined ? String(option_item.modelValue) : "transparent"
                    border.color: aBorderColor
                }
            }
        }
    }
}
