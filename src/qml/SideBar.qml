import QtQuick 2.6
import QtQuick.Controls 1.5
import QtQuick.Controls.Styles 1.4
import QtQuick.Controls 2.5 as C2

// The side menu below the tool bar: file, output and application entries
// with separators between the groups. A choice or Escape closes it.
C2.Popup {
    id: control

    //! Quit was chosen: the window closes as its own close button does.
    signal quitRequested()

    property bool isRowPressed: false
    property int pressedRow: 0
    property list<Action> items: [
        Action {
            text: cadTr(qsTr("Open..."))
            iconName: "vmx_viewer_menu_open"
            onTriggered: root_window.showImportDialog()
        },
        Action {
            text: cadTr(qsTr("Close"))
            iconName: "vmx_viewer_menu_close"
            onTriggered: root_window.closeStudy()
        },
        Action { },
        Action {
            text: cadTr(qsTr("Screenshot"))
            iconName: "vmx_viewer_menu_screenshot"
            onTriggered: root_window.makeScreenShot()
        },
        Action {
            text: cadTr(qsTr("Print..."))
            iconName: "vmx_viewer_menu_print"
            onTriggered: root_window.printViewer()
        },
        Action { },
        Action {
            text: cadTr(qsTr("Options..."))
            iconName: "vmx_viewer_menu_options"
            onTriggered: root_item.state = "settings"
        },
        Action {
            text: cadTr(qsTr("About..."))
            iconName: "vmx_viewer_menu_about"
            onTriggered: root_item.state = "about"
        },
        Action { },
        Action {
            text: cadTr(qsTr("Quit"))
            iconName: "vmx_viewer_menu_quit"
            // The window decides how to end (quitRequested).
            onTriggered: control.quitRequested()
        }
    ]

    implicitWidth: dp(302)
    implicitHeight: dp(200)
    visible: false
    closePolicy: C2.Popup.CloseOnEscape
    opacity: 0.95
    padding: 0
    focus: true

    background: Rectangle {
        color: aStandardColor
        border.color: aSeparatorColor
        border.width: dp(1)
    }

    // Escape reaches the pop-up only while it has the focus, and not through
    // the table, whose key handling takes every key.
    onOpened: menu_content.forceActiveFocus()
    onClosed: restoreFocus()

    function rowAction(theRow) {
        return theRow >= 0 && theRow < items.length ? items[theRow] : null
    }

    function isSeparator(theRow) {
        var anAction = rowAction(theRow)
        return !anAction || anAction.text === ""
    }

    contentItem: Item {
        id: menu_content

        TableView {
            id: tv
            objectName: "sideBarTable"
            anchors.fill: parent
            anchors.topMargin: dp(20)
            anchors.rightMargin: dp(1)
            headerVisible: false
            alternatingRowColors: false
            frameVisible: false
            backgroundVisible: false
            horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
            verticalScrollBarPolicy: Qt.ScrollBarAlwaysOff
            // Table views read roles from item models only: one row per
            // action, the delegates reading the action itself.
            model: ListModel { id: rows_model }
            // The menu, for the style below, where "control" names the table.
            readonly property var menu: control

            Component.onCompleted: {
                for (var i = 0; i < control.items.length; ++i) {
                    rows_model.append({ "iconName": control.items[i].iconName, "text": control.items[i].text })
                }
            }

            onClicked: {
                var anAction = control.rowAction(row)
                if (anAction && anAction.text !== "") {
                    anAction.trigger()
                }
                control.close()
            }

            TableViewColumn {
                role: "iconName"
                width: aButtonWidth
                delegate: Item {
                    readonly property var action: control.rowAction(styleData.row)
                    readonly property bool isLine: !action || action.iconName === ""
                    CustomImage {
                        objectName: "sideBarIcon_" + styleData.row
                        visible: !parent.isLine
                        x: dp(25)
                        anchors.verticalCenter: parent.verticalCenter
                        width: dp(24)
                        height: dp(24)
                        source: parent.isLine ? "" : scaleController.iconSVGPath(parent.action.iconName)
                    }
                    Rectangle {
                        visible: parent.isLine
                        anchors.verticalCenter: parent.verticalCenter
                        width: control.width
                        height: dp(1)
                        color: aSeparatorColor
                    }
                }
            }

            TableViewColumn {
                role: "text"
                width: control.width - aButtonWidth - dp(1)
                delegate: Item {
                    readonly property var action: control.rowAction(styleData.row)
                    readonly property bool isLine: !action || action.text === ""
                    Text {
                        visible: !parent.isLine
                        x: dp(10) + dp(4)
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.isLine ? "" : parent.action.text
                        textFormat: Text.PlainText
                        font: font12
                        color: control.isRowPressed && control.pressedRow === styleData.row ? anActiveFontColor : aStandardFontColor
                        renderType: useNativeTextRender ? Text.NativeRendering : Text.QtRendering
                    }
                    Rectangle {
                        visible: parent.isLine
                        anchors.verticalCenter: parent.verticalCenter
                        x: dp(10)
                        width: control.width
                        height: dp(1)
                        color: aSeparatorColor
                    }
                }
            }

            style: TableViewStyle {
                backgroundColor: "transparent"
                alternateBackgroundColor: "transparent"
                frame: Item { }
                rowDelegate: Item {
                    id: side_row
                    objectName: typeof styleData.row === "number" ? "sideBarRow_" + styleData.row : "sideBarFiller"
                    readonly property var menu: control.menu
                    readonly property bool isLine: typeof styleData.row !== "number" || menu.isSeparator(styleData.row)
                    height: isLine ? dp(11) : dp(44)

                    Rectangle {
                        id: row_background
                        visible: !side_row.isLine
                        x: dp(20)
                        y: dp(5)
                        width: dp(262)
                        height: side_row.height - dp(10)
                        color: aStandardColor
                        opacity: row_MA.containsMouse ? 1 : 0.95
                    }

                    MouseArea {
                        id: row_MA
                        anchors.fill: parent
                        anchors.leftMargin: dp(20)
                        anchors.rightMargin: dp(20)
                        hoverEnabled: true
                        propagateComposedEvents: true
                        onPressed: {
                            if (!side_row.isLine) {
                                row_background.color = anActiveColor
                                side_row.menu.isRowPressed = true
                                side_row.menu.pressedRow = styleData.row
                            }
                            mouse.accepted = false
                        }
                        onContainsMouseChanged: {
                            if (side_row.isLine) {
                                return
                            }
                            var isPressedHere = side_row.menu.isRowPressed && side_row.menu.pressedRow === styleData.row
                            row_background.color = isPressedHere && containsMouse ? anActiveColor
                                                 : (containsMouse ? aHoveredColor : aStandardColor)
                            side_row.menu.isRowPressed = false
                        }
                    }
                }
            }
        }
    }
}
