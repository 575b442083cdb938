import QtQuick 2.6

// Tells the user that another program holds the settings file, in a strip
// below the tool bar: the window's own controls stay within reach, so the
// user can still close, move or use the window.
// While changes only wait, it says so and may be put away. When the window
// is closed meanwhile it keeps the window open (allowClose returns false),
// waits a few seconds for the release and closes once the changes are saved;
// after that it says that closing now loses them and lets the user choose.
Rectangle {
    id: lock_box
    objectName: "settingsLockBox"

    //! The settings store (PersistentSettings).
    property var settings: null
    //! How long a close waits for the release before the user decides.
    property int waitMs: 5000

    //! A close waits for the settings to be saved.
    property bool isClosing: false
    //! The wait is over and the lock still held.
    property bool isWaitOver: false
    property bool isDismissed: false
    property bool isCloseAllowed: false
    property int __waitedMs: 0

    //! The window is to close now (the settings are saved, or the user accepts the loss).
    signal closeRequested()

    // Whether the window may close now; false starts the wait.
    function allowClose() {
        if (isCloseAllowed || !settings || settings.saveBeforeClose()) {
            return true
        }
        if (!isClosing) {
            isClosing = true
            isWaitOver = false
            __waitedMs = 0
            wait_timer.start()
        }
        return false
    }

    function closeAnyway() {
        wait_timer.stop()
        isCloseAllowed = true
        closeRequested()
    }

    function keepOpen() {
        wait_timer.stop()
        isClosing = false
        isWaitOver = false
    }

    visible: isClosing || (settings !== null && settings.isSaveHeld && !isDismissed)
    width: Math.min(dp(460), parent ? parent.width - dp(20) : dp(460))
    height: box_column.height + dp(20)
    color: "#fff4ce"
    border.color: "#c8a200"
    border.width: dp(1)
    radius: dp(2)

    Connections {
        target: settings
        function onSaveHeldChanged() {
            if (!settings.isSaveHeld) {
                lock_box.isDismissed = false
            }
        }
    }

    Timer {
        id: wait_timer
        interval: 250
        repeat: true
        onTriggered: {
            if (lock_box.settings.saveBeforeClose()) {
                lock_box.closeAnyway()
                return
            }
            lock_box.__waitedMs += interval
            if (lock_box.__waitedMs >= lock_box.waitMs) {
                // Still polled: a release later closes the window as asked.
                lock_box.isWaitOver = true
            }
        }
    }

    // Clicks on the strip stay with it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
        onWheel: wheel.accepted = true
    }

    Column {
        id: box_column
        x: dp(10)
        y: dp(10)
        width: parent.width - dp(20)
        spacing: dp(8)

        Text {
            id: box_text
            objectName: "settingsLockText"
            width: parent.width
            wrapMode: Text.Wrap
            font: font12
            color: "#4d4d4d"
            text: {
                var aFile = lock_box.settings ? lock_box.settings.settingsFile : ""
                if (lock_box.isWaitOver) {
                    return cadTr(qsTr("Another program still holds the settings file %1. Closing now loses the changes not saved yet, such as the window placement.")).arg(aFile)
                }
                if (lock_box.isClosing) {
                    return cadTr(qsTr("Waiting for another program to release the settings file %1 before closing.")).arg(aFile)
                }
                return cadTr(qsTr("Another program holds the settings file %1. Changes are kept until it is released.")).arg(aFile)
            }
        }

        Row {
            anchors.right: parent.right
            spacing: dp(8)

            Repeater {
                model: lock_box.isWaitOver ? [{ "id": "settingsLockCloseAnyway", "label": qsTr("Close anyway") },
                                              { "id": "settingsLockKeepOpen", "label": qsTr("Keep open") }]
                     : lock_box.isClosing ? [{ "id": "settingsLockCloseAnyway", "label": qsTr("Close without saving") }]
                     : [{ "id": "settingsLockDismiss", "label": qsTr("OK") }]

                Rectangle {
                    objectName: modelData.id
                    width: button_text.implicitWidth + dp(20)
                    height: dp(24)
                    radius: dp(2)
                    color: button_mouse.containsMouse ? "#e0e0e0" : "#f0f0f0"
                    border.color: "#a0a0a0"
                    border.width: dp(1)

                    Text {
                        id: button_text
                        anchors.centerIn: parent
                        font: font12
                        color: "#252525"
                        text: cadTr(modelData.label)
                    }

                    MouseArea {
                        id: button_mouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            if (modelData.id === "settingsLockCloseAnyway") {
                                lock_box.closeAnyway()
                            } else if (modelData.id === "settingsLockKeepOpen") {
                                lock_box.keepOpen()
                            } else {
                                lock_box.isDismissed = true
                            }
                        }
                    }
                }
            }
        }
    }
}
