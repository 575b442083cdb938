import QtQuick 2.6
import QtQuick.Window 2.15
import QtQuick.Controls 1.5
import QtQuick.Controls.Styles 1.4

// The about window: a frameless tool window over the main window with the
// version, the automatic update check, the credits and the footer. Declared
// inside the main window it is transient for it, so it never keeps the
// program alive on its own.
Window {
    id: aboutDialog
    modality: Qt.NonModal
    flags: Qt.Tool | Qt.FramelessWindowHint
    color: aStandardColor
    width: dp(440)
    height: aboutMinHeight

    // The controller: version and update check.
    property var viewer: null

    property bool showCredits: false
    property string creditsText: "Credits"
    property int creditsMinHeight: dp(32)
    property int creditsExtension: dp(225)
    property int aboutMinHeight: dp(360)
    property int leftTextMargin: dp(36)
    property int leftControlMargin: dp(32)
    property bool __placed: false

    // The close button was used; the main window returns to its default state.
    signal closeRequested()

    // The update check is the product item's: the bare controller (as in tests) has none of it.
    function hasViewerMethod(theName) {
        return viewer !== null && viewer !== undefined && typeof viewer[theName] === "function"
    }

    function updateCredits() {
        showCredits = !showCredits
        if (showCredits) {
            creditsArea.height = creditsMinHeight + creditsExtension
            height = aboutMinHeight + creditsExtension
        } else {
            creditsArea.height = creditsMinHeight
            height = aboutMinHeight
        }
    }

    function updateVersionMessage(contactServer) {
        if (!hasViewerMethod("getUpdatedVersionMessage")) {
            return
        }
        serverVersion.text = viewer.getUpdatedVersionMessage(contactServer)
        serverVersion.visible = true
    }

    // Qt does not place a window without a window manager: the first showing
    // centres it on the main window.
    function placeOverOwner() {
        var anOwner = transientParent
        if (anOwner) {
            x = anOwner.x + Math.round((anOwner.width - width) / 2)
            y = anOwner.y + Math.round((anOwner.height - height) / 2)
        } else {
            x = Math.round((Screen.desktopAvailableWidth - width) / 2)
            y = Math.round((Screen.desktopAvailableHeight - height) / 2)
        }
        __placed = true
    }

    onVisibleChanged: {
        if (visible) {
            if (!__placed) {
                placeOverOwner()
            }
            // Syncing the box from the viewer is no user choice: it calls nothing.
            if (viewer && viewer.toCheckUpdate !== undefined) {
                chkUpdate.checked = viewer.toCheckUpdate
                if (chkUpdate.checked) {
                    updateVersionMessage(false)
                }
            }
        } else {
            serverVersion.visible = false
        }
    }

    // Dragging anywhere moves the window.
    MouseArea {
        id: drag_area
        anchors.fill: parent
        property point pressPoint: Qt.point(0, 0)
        onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            aboutDialog.setX(aboutDialog.x + mouse.x - pressPoint.x)
            aboutDialog.setY(aboutDialog.y + mouse.y - pressPoint.y)
        }
    }

    Rectangle {
        id: about_content
        anchors.fill: parent
        color: "white"
        border.width: 1
        border.color: "#666666"

        Image {
            id: close_button
            objectName: "about_close"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 1
            width: dp(45)
            height: dp(20)
            sourceSize: Qt.size(width, height)
            source: close_mouse.containsMouse ? scaleController.iconSVGPath("vmx_window_control_close_hover")
                                              : scaleController.iconSVGPath("vmx_window_control_close_std")
            MouseArea {
                id: close_mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    aboutDialog.visible = false
                    aboutDialog.closeRequested()
                }
            }
        }

        Text {
            id: aboutTitle
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.leftMargin: leftTextMargin
            anchors.topMargin: dp(5)
            height: dp(16)
            text: cadTr(qsTr("About Velmora Viewer"))
            color: "#4d4d4d"
            font: font16
        }

        Rectangle {
            id: title_line
            anchors.top: aboutTitle.bottom
            anchors.topMargin: dp(15)
            anchors.left: parent.left
            anchors.right: parent.right
            height: dp(1)
            color: aVmxBlueColor
        }

        Rectangle {
            id: about_block
            anchors.top: title_line.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            height: dp(205)
            color: aHoveredColor

            Text {
                id: aboutTop
                anchors.top: parent.top
                anchors.topMargin: dp(8)
                anchors.left: parent.left
                anchors.leftMargin: leftTextMargin
                text: cadTr(qsTr("Velmora Viewer version"))
                color: aHiddenItemColor
                font: font13
            }

            Text {
                id: aboutTop2
                objectName: "about_version"
                anchors.top: aboutTop.top
                anchors.topMargin: dp(18)
                anchors.left: parent.left
                anchors.leftMargin: leftTextMargin
                textFormat: Text.PlainText
                text: hasViewerMethod("getKisoVersion") ? viewer.getKisoVersion() : ""
                color: aLightColor2
                font: font13
            }

            CheckBox {
                id: chkUpdate
                objectName: "about_check_update"
                anchors.top: parent.top
                anchors.topMargin: dp(55)
                anchors.left: parent.left
                anchors.leftMargin: leftControlMargin
                property bool firstRun: true
                // Only a user's click is passed on; setting the box when the
                // window shows is not.
                onClicked: {
                    firstRun = false
                    if (hasViewerMethod("setCheckForUpdate")) {
                        viewer.setCheckForUpdate(checked)
                    }
                    if (checked) {
                        updateVersionMessage(false)
                    }
                }
                style: CheckBoxStyle {
                    spacing: 20
                    indicator: Image {
                        sourceSize: Qt.size(16, 16)
                        source: control.checked ? "qrc:///icons/vmx/vmx_window_checkbox_checked.png"
                                                : "qrc:///icons/vmx/vmx_window_checkbox_unchecked.png"
                    }
                    label: Text {
                        text: cadTr(qsTr("Automatically check for update"))
                        color: aLightColor2
                        font: font12
                    }
                }
            }

            Rectangle {
                id: btnUpdateServer
                objectName: "about_check_now"
                anchors.top: chkUpdate.top
                anchors.topMargin: dp(25)
                anchors.left: parent.left
                anchors.leftMargin: leftControlMargin
                height: dp(28)
                width: update_label.width + dp(40)
                color: update_mouse.containsMouse ? "#ebebeb" : aStandardColor
                border.width: dp(1)
                border.color: update_mouse.containsMouse ? "#666666" : aBorderColor

                Text {
                    id: update_label
                    anchors.centerIn: parent
                    text: cadTr(qsTr("Check for update"))
                    color: "black"
                    font: font12
                }

                MouseArea {
                    id: update_mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: updateVersionMessage(true)
                }
            }

            Text {
                id: serverVersion
                objectName: "about_server_version"
                anchors.top: parent.top
                anchors.topMargin: dp(115)
                anchors.left: parent.left
                anchors.leftMargin: leftTextMargin
                anchors.right: parent.right
                anchors.rightMargin: leftTextMargin
                visible: false
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: cadTr(qsTr("Software is up-to-date"))
                color: aHiddenItemColor
                font: font12
            }

            Text {
                id: aboutBottom
                anchors.top: parent.top
                anchors.topMargin: dp(160)
                anchors.left: parent.left
                anchors.leftMargin: leftTextMargin
                anchors.right: parent.right
                anchors.rightMargin: leftTextMargin
                wrapMode: Text.WordWrap
                text: cadTr(qsTr("Copyright (c) 2026 Velmora. All rights reserved."))
                color: aLightColor2
                font: font12
            }
        }

        Rectangle {
            id: creditsArea
            objectName: "about_credits"
            anchors.top: about_block.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            height: creditsMinHeight
            color: "#f2f2f2"
            clip: true

            MouseArea {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: dp(20)
                onPressed: updateCredits()
            }

            Image {
                id: expand_button
                objectName: "about_expand"
                anchors.top: parent.top
                anchors.topMargin: dp(10)
                anchors.right: parent.right
                anchors.rightMargin: dp(30)
                width: 16
                height: 11
                source: "qrc:///icons/vmx/vmx_about_arrow_" + (showCredits ? "close" : "open")
                        + (expand_mouse.containsMouse ? "_hover" : "") + ".png"
                MouseArea {
                    id: expand_mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: updateCredits()
                }
            }

            Text {
                id: credits_heading
                anchors.top: parent.top
                anchors.topMargin: dp(8)
                anchors.left: parent.left
                anchors.leftMargin: leftTextMargin
                text: cadTr(qsTr("Credits"))
                renderType: Text.NativeRendering
                color: aHiddenItemColor
                font: font13
            }

            Text {
                id: credits_text
                objectName: "about_credits_text"
                anchors.top: credits_heading.bottom
                anchors.topMargin: dp(8)
                anchors.left: parent.left
                anchors.leftMargin: leftTextMargin
                anchors.right: parent.right
                anchors.rightMargin: leftTextMargin
                visible: showCredits
                wrapMode: Text.WordWrap
                textFormat: Text.RichText
                color: aHiddenItemColor
                linkColor: aHiddenItemColor
                font: font12
                text: "<ul>"
                      + "<li><a href=\"https://dev.opencascade.org\">Open CASCADE Technology and Corvisto</a>"
                      + "<br>Copyright (c) Open CASCADE SAS</li>"
                      + "<li><a href=\"https://www.qt.io\">Qt " + TheVersionOfQt + "</a></li>"
                      + "<li><a href=\"https://freetype.org\">FreeType " + TheVersionOfFreeType + "</a></li>"
                      + "<li><a href=\"https://freeimage.sourceforge.io\">FreeImage " + TheVersionOfFreeImage + "</a></li>"
                      + "<li><a href=\"https://rapidjson.org\">RapidJSON</a></li>"
                      + "<li><a href=\"https://zlib.net\">Zlib</a></li>"
                      + "<li>JT\u2122 Data Format<br>Copyright (c) Siemens Product Lifecycle Management Software Inc.</li>"
                      + "</ul>"
                onLinkActivated: Qt.openUrlExternally(link)
            }
        }

        Rectangle {
            id: footer_line
            anchors.bottom: parent.bottom
            anchors.bottomMargin: dp(65)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            height: dp(1)
            color: aLightColor
        }

        Image {
            id: footer
            objectName: "about_footer"
            anchors.top: footer_line.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 1
            fillMode: Image.PreserveAspectFit
            source: "qrc:///images/vmx/app_footer.png"
        }
    }
}
