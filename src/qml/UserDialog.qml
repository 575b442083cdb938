import QtQuick 2.6

// A message box over the whole window: a title, the text, an optional input
// line and the buttons the caller shows. Nothing under it can be reached
// while it is shown; closing it gives the focus back to focusFollower.
Rectangle {
    id: user_dialog
    anchors.fill: parent
    visible: false
    color: Qt.rgba(0, 0, 0, 0.5)
    radius: dp(2)

    property real dialogWidth: dp(500)
    property Item focusFollower: null
    property alias title: message_title.text
    property alias content: message_content.text
    property alias input: input_field.text
    property alias allowInput: input_content.visible
    property alias yesButton: yes_button.visible
    property alias noButton: no_button.visible
    property alias okButton: ok_button.visible
    property alias cancelButton: cancel_button.visible
    property alias closeButton: close_button.visible
    property alias yesEnabled: yes_button.enabled
    property alias noEnabled: no_button.enabled
    property alias okEnabled: ok_button.enabled
    property alias cancelEnabled: cancel_button.enabled
    property alias closeEnabled: close_button.enabled

    signal yes()
    signal no()
    signal ok()
    signal cancel()
    signal close()

    // Web and file addresses; the characters allowed in them leave out the
    // markup characters, so an address never swallows a tag. A new
    // expression each time: a global one keeps its position between uses.
    function linkPattern() {
        return /(\b(https?|ftp|file):\/\/[-A-Z0-9+&@#\/%?=~_|!:,.;]*[-A-Z0-9+&@#\/%=~_|])/ig
    }

    function escapeHtml(theText) {
        return String(theText).replace(/&/g, "&amp;").replace(/</g, "&lt;")
                              .replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }

    // The text as HTML: every address becomes a link, everything else is
    // escaped so that markup in a message (a file name, an <img>) stays text.
    function linkifyText(theText) {
        var aText = String(theText)
        var aResult = ""
        var aLast = 0
        var aPattern = linkPattern()
        var aMatch
        while ((aMatch = aPattern.exec(aText)) !== null) {
            var anAddress = escapeHtml(aMatch[0])
            aResult += escapeHtml(aText.substring(aLast, aMatch.index))
                     + "<a href=\"" + anAddress + "\">" + anAddress + "</a>"
            aLast = aMatch.index + aMatch[0].length
        }
        return aResult + escapeHtml(aText.substring(aLast))
    }

    function setContent(theText) {
        var aText = String(theText)
        if (!linkPattern().test(aText)) {
            message_content.textFormat = Text.PlainText
            message_content.text = aText
            return
        }
        message_content.textFormat = Text.RichText
        message_content.text = linkifyText(aText).replace(/\n/g, "<br>")
    }

    function hideDialog() {
        visible = false
    }

    // Escape: the most cautious answer shown; Enter: the affirmative ones.
    function answerEscape() {
        if (cancelButton) {
            cancel()
        } else if (closeButton) {
            close()
        } else if (noButton) {
            no()
        } else if (yesButton) {
            yes()
        } else if (okButton) {
            ok()
        }
        hideDialog()
    }

    function answerEnter() {
        if (yesButton) {
            yes()
        }
        if (okButton) {
            ok()
        } else if (closeButton) {
            close()
        }
        hideDialog()
    }

    onVisibleChanged: {
        if (visible) {
            if (allowInput) {
                input_field.forceActiveFocus()
            } else {
                message_frame.forceActiveFocus()
            }
        } else if (focusFollower) {
            var aFollower = focusFollower
            focusFollower = null
            aFollower.forceActiveFocus()
        }
    }

    MultiPointTouchArea {
        anchors.fill: parent
        mouseEnabled: false

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
            hoverEnabled: true
            onWheel: wheel.accepted = true
        }
    }

    // One button of the row; released over itself it hides the dialog and
    // then gives its answer.
    component DialogButton: Rectangle {
        id: dialog_button
        property bool pressed: false
        property alias label: button_label.text
        signal released()

        visible: false
        width: button_label.width + dp(6)
        height: dp(30)
        color: pressed ? aPressedSectionColor : aLightColor

        Text {
            id: button_label
            anchors.centerIn: parent
            color: dialog_button.enabled ? "#333333" : "#808080"
            font: font12
        }

        MouseArea {
            anchors.fill: parent
            onPressed: dialog_button.pressed = true
            onCanceled: dialog_button.pressed = false
            onReleased: dialog_button.pressed = false
            onClicked: dialog_button.released()
        }
    }

    Rectangle {
        id: message_frame
        anchors.centerIn: parent
        width: Math.min(dialogWidth, parent.width)
        height: root_column.implicitHeight + dp(20)
        color: aLightColor
        radius: dp(2)
        focus: true

        Keys.onPressed: {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                event.accepted = true
                answerEscape()
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                answerEnter()
            }
        }

        Column {
            id: root_column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: dp(10)
            spacing: dp(10)

            // Everything but the message: a long message scrolls inside what
            // is left of the window's height, so the buttons stay reachable.
            readonly property real fixedHeight: message_title.height + dp(1) + button_row.height
                                                + (input_content.visible ? input_content.height + spacing : 0)
                                                + 3 * spacing + dp(20)

            Text {
                id: message_title
                objectName: "message_title"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: "#333333"
                font: font16
            }

            Rectangle {
                width: parent.width
                height: dp(1)
                color: aDarkColor
            }

            Flickable {
                id: content_flick
                objectName: "message_scroll"
                width: parent.width
                height: Math.min(contentHeight, Math.max(dp(30), user_dialog.height - root_column.fixedHeight))
                contentHeight: message_content.height
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: message_content
                    objectName: "message_content"
                    width: content_flick.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: "#333333"
                    font: font12
                    onLinkActivated: Qt.openUrlExternally(link)
                }
            }

            Rectangle {
                id: input_content
                visible: false
                width: parent.width
                height: input_field.height + dp(10)
                color: "transparent"
                border.width: dp(1)
                border.color: "black"

                TextInput {
                    id: input_field
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: dp(5)
                    color: "#333333"
                    font: font12
                    clip: true
                }
            }

            Item {
                id: button_row
                width: parent.width
                height: dp(30)

                // Laid out right to left: Close stands rightmost.
                Row {
                    anchors.right: parent.right
                    layoutDirection: Qt.RightToLeft
                    spacing: dp(10)

                    DialogButton {
                        id: close_button
                        objectName: "closeButton"
                        label: cadTr(qsTr("Close"))
                        onReleased: { hideDialog(); user_dialog.close() }
                    }
                    DialogButton {
                        id: cancel_button
                        objectName: "cancelButton"
                        label: cadTr(qsTr("Cancel"))
                        onReleased: { hideDialog(); user_dialog.cancel() }
                    }
                    DialogButton {
                        id: no_button
                        objectName: "noButton"
                        label: cadTr(qsTr("No"))
                        onReleased: { hideDialog(); user_dialog.no() }
                    }
                    DialogButton {
                        id: yes_button
                        objectName: "yesButton"
                        label: cadTr(qsTr("Yes"))
                        onReleased: { hideDialog(); user_dialog.yes() }
                    }
                    DialogButton {
                        id: ok_button
                        objectName: "okButton"
                        label: cadTr(qsTr("Ok"))
                        onReleased: { hideDialog(); user_dialog.ok() }
                    }
                }
            }
        }
    }
}
