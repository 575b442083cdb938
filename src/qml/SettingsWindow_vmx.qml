import QtQuick 2.6
import QtQuick.Window 2.2
import QtQml.Models 2.2
import OCCT 1.0

// The options window: the product's option list as one page of rows, each
// change applied and stored at once; "Restore Defaults" resets them all.
// A frameless tool window over the main window, moved by dragging it; it
// takes its own keys (Escape closes it).
Window {
    id: settingDialog
    objectName: "settingsWindow"
    flags: Qt.Tool | Qt.FramelessWindowHint
    modality: Qt.NonModal
    width: dp(607)
    height: dp(452)
    color: aStandardColor
    visible: false

    property int __margin: dp(10)
    property string state: "hidden"

    function productOptions() {
        return OptionModelvmx
    }

    function activatePage() {
        main_options.active = true
        if (main_options.item) {
            main_options.item.myModel = productOptions()
        }
    }

    function closeWindow() {
        if (root_item.state === "settings") {
            root_item.state = "default"
        } else {
            settingDialog.state = "hidden"
            settingDialog.visible = false
            root_item.forceActiveFocus()
        }
    }

    function restoreDefaults() {
        for (var i = 0; i < all_options_model.count; ++i) {
            var aLoader = all_options_model.get(i)
            if (aLoader && aLoader.item && aLoader.item.myModel) {
                aLoader.item.myModel.restoreSettings()
            }
        }
    }

    // Without a window manager a new window opens at (0, 0): it is placed
    // over the middle of the main window here.
    onVisibleChanged: {
        if (visible) {
            x = root_window.x + Math.max(0, (root_window.width - width) / 2)
            y = root_window.y + Math.max(0, (root_window.height - height) / 2)
            settingDialog.state = "shown"
            background_rect.forceActiveFocus()
        }
        activatePage()
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: "#666666"
        border.width: dp(1)
        z: 10
    }

    // Dragging anywhere moves the window.
    MouseArea {
        id: move_area
        anchors.fill: parent
        property point pressPoint: Qt.point(0, 0)
        onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            settingDialog.x += mouse.x - pressPoint.x
            settingDialog.y += mouse.y - pressPoint.y
        }
    }

    Image {
        id: close_button
        objectName: "settingsCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: dp(1)
        width: dp(45)
        height: dp(20)
        sourceSize: Qt.size(width, height)
        source: scaleController.iconSVGPath(close_mouse.containsMouse ? "vmx_window_control_close_hover"
                                                                     : "vmx_window_control_close_std")
        MouseArea {
            id: close_mouse
            anchors.fill: parent
            hoverEnabled: main_item.hasMouse
            onClicked: {
                settingDialog.visible = false
                root_item.state = "default"
            }
        }
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: dp(20)

        Text {
            id: title_text
            x: dp(36)
            topPadding: dp(5)
            height: dp(16) + dp(5)
            text: cadTr(qsTr("Options"))
            font: font16
            color: "#4d4d4d"
        }

        Item { width: 1; height: dp(15) }

        Rectangle {
            width: parent.width
            height: dp(1)
            color: aVmxBlueColor
        }

        Rectangle {
            id: background_rect
            objectName: "settingsBackground"
            x: dp(1)
            width: Math.min(settingDialog.width, maxDialogWidth) - __margin
            height: Math.min(settingDialog.height - dp(15 + 28 + 15 + 45 + 12), maxDialogHeight) - __margin
            color: aHoveredColor
            opacity: page_view.isPageLocked ? 1 : aWindowOpacity
            focus: true

            property int singlePage: -1

            Keys.onEscapePressed: closeWindow()
            Keys.onBackPressed: closeWindow()

            onVisibleChanged: {
                if (!visible) {
                    return
                }
                if (page_view.getCurrentIndex() === 0 && !main_options.active) {
                    activatePage()
                }
                if (singlePage >= 0) {
                    page_view.setCurrentIndex(singlePage)
                    page_view.isPageLocked = true
                } else {
                    page_view.isPageLocked = false
                }
            }

            ObjectModel {
                id: all_options_model
                property int mainSelectedItem: main_options.item ? main_options.item.selectedItem : -1
                property var currentModel: null
                property int currentSelectedItem: -1

                // The default value of the selected row, shown while it is held.
                onMainSelectedItemChanged: {
                    currentSelectedItem = mainSelectedItem
                    currentModel = mainSelectedItem >= 0 ? productOptions() : null
                    if (currentModel && mainSelectedItem >= 0) {
                        var aValue = currentModel.data(currentModel.index(mainSelectedItem, 0),
                                                       OptionListModel.DefaultValueRole)
                        page_view.contextValue = aValue !== undefined ? String(aValue) : ""
                    } else {
                        page_view.contextValue = ""
                    }
                }

                Loader {
                    id: main_options
                    objectName: "mainOptionsLoader"
                    property string title: cadTr(qsTr("Main options"))
                    width: page_view.contentWidth
                    height: page_view.contentHeight
                    active: false
                    source: "OptionPage_vmx.qml"
                    onLoaded: item.myModel = productOptions()
                }
            }

            SlidingPageControl_vmx {
                id: page_view
                objectName: "settingsPages"
                anchors.fill: parent
                visualModel: all_options_model
                restoreButtons: true
                onClosePage: closeWindow()
                onCurrentPageChanged: {
                    if (main_options.item) {
                        main_options.item.selectedItem = -1
                    }
                    if (settingDialog.visible && getCurrentIndex() === 0) {
                        activatePage()
                    }
                }
                onVisibleChanged: if (!visible && main_options.item) main_options.item.selectedItem = -1
            }
        }

        Rectangle {
            x: dp(1)
            width: parent.width - dp(2)
            height: dp(1)
            color: aLightColor
        }

        Item {
            width: parent.width
            height: reset_btn.height + dp(15) + dp(15)

            Rectangle {
                id: reset_btn
                objectName: "restoreDefaultsButton"
                anchors.right: parent.right
                anchors.rightMargin: dp(48)
                anchors.top: parent.top
                anchors.topMargin: dp(15)
                height: dp(28)
                width: reset_text.width + dp(40)
                color: reset_mouse.containsMouse ? "#ebebeb" : aStandardColor
                border.color: reset_mouse.containsMouse ? "#666666" : aBorderColor
                border.width: dp(1)

                Text {
                    id: reset_text
                    anchors.centerIn: parent
                    text: cadTr(qsTr("Restore Defaults"))
                    font: font12
                    color: "black"
                }

                MouseArea {
                    id: reset_mouse
                    anchors.fill: parent
                    hoverEnabled: main_item.hasMouse
                    onClicked: restoreDefaults()
                }
            }
        }
    }
}
