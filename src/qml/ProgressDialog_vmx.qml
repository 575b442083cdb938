import QtQuick 2.6
import QtQuick.Controls 1.5
import QtQuick.Controls.Styles 1.4

// The band under the tool bar while a file is imported: what is read, a line
// that advances by itself (sped up or slowed down by the application's own
// reports) and a way to cancel. The bar counts tenths of a per cent.
//
// Every change of the picture makes Qt Quick redraw the whole window, which a
// software rasteriser pays for with CPU the import needs: the line is drawn
// in whole per cent, as the label counts, not in the bar's tenths.
Rectangle {
    id: progress_background
    objectName: "progress_dialog"
    visible: false
    z: 40
    color: fadeAnimation.running ? "transparent" : aHoveredColor

    property string processedType: ""
    property string processedFilename: ""
    property int applicationProgress: 0
    property int maxProgressValue: 1000
    property int progressStep: 1
    property int maxProgressStep: 50
    property int scaleFactor: Math.round(maxProgressValue / 100)
    property int ticksWithoutReference: 0
    property int maxTicksWithoutReference: 200
    property bool __userBreak: false
    // The reader did not end after the abort: it may never (a library
    // looping on hostile data), and the band says so instead of "Aborting...".
    property bool __isUnresponsive: false
    // Wall time (ms) up to which the timer's ticks have been run.
    property double __tickedUntil: 0

    // The bar itself; the line drawn follows it in whole per cent.
    property int barValue: 0
    readonly property int __shownValue: Math.round(barValue / scaleFactor) * scaleFactor
    readonly property alias loadingTimer: loading_timer
    readonly property alias fadeRunning: fadeAnimation.running
    property string __label: ""

    signal progressValueUpdate(int progressValue)
    signal progressAnimationFinished()
    signal closed()

    function startAnimation() {
        barValue = 0
        applicationProgress = 0
        progressStep = 1
        ticksWithoutReference = 0
        loading_timer.interval = 10
        loading_timer.repeat = true
        __tickedUntil = Date.now()
        loading_timer.start()
        setValue(barValue)
    }

    function setValue(theValue) {
        if (__userBreak) {
            return
        }
        var aLabel = processedType + " " + processedFilename
        if (theValue !== -1) {
            barValue = Math.max(0, Math.min(theValue, maxProgressValue))
            aLabel += ": " + Math.min(100, Math.round(theValue / scaleFactor)) + "%"
        }
        __label = aLabel
    }

    // The application's own progress in per cent: the further it is ahead of
    // the bar, the shorter the next tick; 100 finishes the bar quickly.
    // Values out of range are kept but do not change the pace.
    function setApplicationProgress(appProgress) {
        applicationProgress = appProgress
        ticksWithoutReference = 0
        if (appProgress === 100) {
            loading_timer.interval = 3
            if (__userBreak) {
                // The import ended although an abort was asked: nothing is
                // left to abort, the band goes.
                startFadeAnimation()
            }
            return
        }
        if (appProgress >= 0 && appProgress * scaleFactor <= maxProgressValue) {
            var aLead = appProgress - barValue / scaleFactor
            var anInterval = loading_timer.interval
            loading_timer.interval = Math.round(anInterval - 2 * aLead > 0 ? anInterval - 2 * aLead
                                                                          : anInterval + aLead)
        }
    }

    // One step of the bar (the timer's tick). Until the application reports
    // 100 the bar stays one per cent short of the end, so that a long import
    // never looks finished.
    function tick() {
        if (!visible) {
            return
        }
        var isDone = applicationProgress === 100
        if (!isDone) {
            ticksWithoutReference += 1
        }
        var aBar = barValue
        if (aBar < maxProgressValue) {
            if (isDone && progressStep < maxProgressStep) {
                progressStep += 1
            }
            var aLimit = isDone ? maxProgressValue : maxProgressValue - scaleFactor
            aBar = Math.max(aBar, Math.min(aBar + progressStep, aLimit))
            setValue(aBar)
            progressValueUpdate(Math.round(aBar / scaleFactor))
        }
        if (ticksWithoutReference > maxTicksWithoutReference && aBar !== maxProgressValue) {
            loading_timer.interval += 6
        }
        if (aBar === maxProgressValue) {
            loading_timer.stop()
            loading_timer.repeat = false
            progressAnimationFinished()
            fadeAnimation.start()
        }
    }

    // A QML timer fires at most once per frame, so intervals below a frame
    // (3 ms after the end) would stretch the bar's run-out five times over.
    // Each firing runs the ticks that fell due since the last one. The time
    // owed is capped at a few frames: after a stall the bar goes on, it does
    // not jump.
    function runDueTicks(theNow) {
        var anOwed = Math.min(theNow - __tickedUntil, 50)
        do {
            tick()
            anOwed -= loading_timer.interval
        } while (loading_timer.running && anOwed >= loading_timer.interval)
        __tickedUntil = theNow - Math.max(anOwed, 0)
    }

    function startFadeAnimation() {
        fadeAnimation.start()
    }

    // Once the application reported 100 there is nothing left to abort.
    function abortProgress() {
        if (__userBreak || applicationProgress === 100) {
            return
        }
        loading_timer.stop()
        loading_timer.repeat = false
        closed()
    }

    // The task still runs a while after the abort.
    function showUnresponsive() {
        if (__userBreak && visible && !fadeAnimation.running) {
            __isUnresponsive = true
        }
    }

    onClosed: __userBreak = true
    onProcessedTypeChanged: setValue(-1)
    onProcessedFilenameChanged: setValue(-1)

    //! The band takes the keys (Escape aborts) while it is shown.
    function takeFocus() {
        progress_line.forceActiveFocus()
    }

    onVisibleChanged: {
        if (visible) {
            takeFocus()
        } else {
            progress_frame.opacity = 1
            __userBreak = false
            __isUnresponsive = false
        }
    }

    Timer {
        id: loading_timer
        interval: 10
        running: false
        repeat: false
        onTriggered: progress_background.runDueTicks(Date.now())
    }

    Rectangle {
        id: progress_frame
        objectName: "progress_frame"
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        height: dp(50)
        color: "white"

        OpacityAnimator {
            id: fadeAnimation
            target: progress_frame
            from: 1
            to: 0
            duration: 600
            onRunningChanged: {
                if (!running) {
                    progress_background.visible = false
                    progress_frame.opacity = 1
                }
            }
        }

        // Clicks and the wheel on the band never reach the view under it.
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

        Text {
            id: progress_text
            objectName: "progress_label"
            anchors.left: parent.left
            anchors.right: cancel_button.left
            anchors.leftMargin: cancel_button.width + 2 * cancel_button.anchors.rightMargin
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            textFormat: Text.PlainText
            text: __isUnresponsive ? cadTr(qsTr("The reader does not respond; it stops when the viewer closes"))
                                   : (__userBreak ? cadTr(qsTr("Aborting...")) : __label)
            color: anActiveFontColor
            font: font16
        }

        Button {
            id: cancel_button
            objectName: "progress_cancel"
            width: 24
            height: 24
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: (progress_frame.height - 24) / 2
            anchors.topMargin: (progress_frame.height - 24) / 2
            style: transparentButtonStyle
            tooltip: cadTr(qsTr("Cancel"))
            enabled: !__userBreak
            opacity: __userBreak ? 0.2 : (pressed ? 0.4 : 0.7)
            onClicked: progress_background.abortProgress()

            Image {
                anchors.fill: parent
                source: cancel_button.hovered ? "qrc:///icons/vmx/vmx_abort_hover.png"
                                              : "qrc:///icons/vmx/vmx_abort.png"
            }
        }
    }

    Item {
        id: progress_line
        objectName: "progress_line"
        anchors.top: progress_frame.bottom
        anchors.left: parent.left
        width: root_item.width
        height: dp(3)
        focus: true

        Keys.onPressed: {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                event.accepted = true
                progress_background.abortProgress()
            }
        }

        ProgressBar {
            id: progress_bar
            objectName: "progress_bar"
            anchors.fill: parent
            minimumValue: 0
            maximumValue: maxProgressValue
            value: __shownValue
            style: ProgressBarStyle {
                background: Rectangle {
                    color: "transparent"
                }
                progress: Rectangle {
                    color: aVmxBlueColor
                }
            }
        }

        SequentialAnimation {
            id: pulse_animation
            running: __userBreak && !__isUnresponsive
            loops: Animation.Infinite
            NumberAnimation { target: progress_line; property: "opacity"; from: 1; to: 0.2; duration: 1000 }
            NumberAnimation { target: progress_line; property: "opacity"; from: 0.2; to: 1; duration: 1000 }
            onRunningChanged: {
                if (!running) {
                    progress_line.opacity = 1
                }
            }
        }
    }
}
