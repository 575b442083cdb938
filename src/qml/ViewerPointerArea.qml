import QtQuick 2.6
import QtQuick.Window 2.2
import OCCT 1.0

// The pointer, wheel and touch input over the viewer: each press, move,
// release and wheel step goes to the viewer with the transformation of
// the minor bar; two-finger gestures and the polygon selection's taps
// become the viewer's touch points.
MouseArea {
    id: pointer_area
    acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
    hoverEnabled: true
    cursorShape: shape_viewer.toHideCursor ? Qt.BlankCursor : Qt.ArrowCursor

    function getMouseInputFlags(theMouse) {
        return theMouse.source === Qt.MouseEventNotSynthesized
               ? Corvisto.MouseSource_PreciseDevice : Corvisto.MouseSource_Emulated
    }

    // The gestures are the controller's: each event goes there as it comes.
    onPressed: {
        root_item.forceActiveFocus()
        shape_viewer.mouseButtonPressed(Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                                        getMouseInputFlags(mouse), minor_overflow_bar.transformation)
    }

    onDoubleClicked: {
        shape_viewer.mouseButtonDoubleClicked(Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                                              getMouseInputFlags(mouse), minor_overflow_bar.transformation)
    }

    onPositionChanged: {
        shape_viewer.mousePositionChanged(Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                                          getMouseInputFlags(mouse), minor_overflow_bar.transformation,
                                          pointer_area)
    }

    onReleased: {
        if (mouse.button === Qt.RightButton && contextMenu.fill()) {
            contextMenu.popup()
        }
        shape_viewer.mouseButtonReleased(Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                                         getMouseInputFlags(mouse), minor_overflow_bar.transformation)
    }

    onWheel: {
        if (tool_bar.state === "about" || tool_bar.state === "settings") {
            return
        }
        polyselect_button.visible = false
        shape_viewer.wheelTurned(wheel.x, wheel.y, wheel.angleDelta, wheel.modifiers)
    }

    MultiPointTouchArea {
        id: touch_area
        anchors.fill: parent
        enabled: Qt.platform.os !== "osx"
        mouseEnabled: false
        maximumTouchPoints: 2
        touchPoints: [
            TouchPoint { id: point1 },
            TouchPoint { id: point2 }
        ]

        property real lastTouchX: -1
        property real lastTouchY: -1
        property real startTouchX: -1
        property real startTouchY: -1
        property int pressedTouchPoints: 0
        property real touchThreshold: 5 * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1)
        property bool twoTouchRubberBand: false

        function mode() {
            return minor_overflow_bar.transformation
        }

        // The one-finger gesture of the current mode starts at the point.
        function startOnePoint(thePoint) {
            shape_viewer.RemoveTouchPoint(-1)
            lastTouchX = thePoint.x
            lastTouchY = thePoint.y
            startTouchX = thePoint.x
            startTouchY = thePoint.y
            var aMode = mode()
            if (aMode === "pan") {
                shape_viewer.AddTouchPoint(4, thePoint.x, thePoint.y)
                shape_viewer.AddTouchPoint(5, thePoint.x, thePoint.y)
            } else if (aMode !== "rubber-band" && aMode !== "polygon" && aMode !== "zoom") {
                shape_viewer.AddTouchPoint(3, thePoint.x, thePoint.y)
            }
        }

        onPressed: {
            pressedTouchPoints += touchPoints.length
            if (pressedTouchPoints === 1) {
                twoTouchRubberBand = false
                startOnePoint(touchPoints[0])
            } else if (pressedTouchPoints === 2) {
                shape_viewer.RemoveTouchPoint(-1)
                var aBoth = [point1, point2]
                for (var i = 0; i < aBoth.length; ++i) {
                    shape_viewer.AddTouchPoint(aBoth[i].pointId, aBoth[i].x, aBoth[i].y)
                }
            }
        }

        onUpdated: {
            var aMode = mode()
            if (pressedTouchPoints === 1) {
                var aPoint = touchPoints[0]
                if (aMode === "polygon") {
                    if (Math.abs(aPoint.x - lastTouchX) > touchThreshold
                     || Math.abs(aPoint.y - lastTouchY) > touchThreshold) {
                        polyselect_button.visible = false
                    }
                } else if (aMode === "rubber-band") {
                    shape_viewer.DrawRubberBand(lastTouchX, lastTouchY, aPoint.x, aPoint.y)
                } else if (aMode === "pan") {
                    shape_viewer.UpdateTouchPoint(4, aPoint.x, aPoint.y)
                    shape_viewer.UpdateTouchPoint(5, aPoint.x, aPoint.y)
                } else if (aMode === "zoom") {
                    zoomViewer(aPoint.x - lastTouchX)
                    lastTouchX = aPoint.x
                    lastTouchY = aPoint.y
                } else {
                    shape_viewer.UpdateTouchPoint(3, aPoint.x, aPoint.y)
                }
            } else if (pressedTouchPoints >= 2) {
                if (aMode === "polygon") {
                    polyselect_button.visible = false
                } else if (aMode === "rubber-band") {
                    twoTouchRubberBand = true
                    shape_viewer.DrawRubberBand(point1.x, point1.y, point2.x, point2.y)
                } else {
                    for (var i = 0; i < touchPoints.length; ++i) {
                        shape_viewer.UpdateTouchPoint(touchPoints[i].pointId, touchPoints[i].x, touchPoints[i].y)
                    }
                }
            }
        }

        onReleased: {
            var aMode = mode()
            pressedTouchPoints = Math.max(0, pressedTouchPoints - touchPoints.length)
            if (pressedTouchPoints === 0) {
                var aPoint = touchPoints[touchPoints.length - 1]
                shape_viewer.RemoveTouchPoint(-1, aMode === "rubber-band")
                var isTap = Math.abs(aPoint.x - startTouchX) < touchThreshold
                         && Math.abs(aPoint.y - startTouchY) < touchThreshold
                if (!isTap) {
                    return
                }
                if (aMode === "polygon") {
                    shape_viewer.AddPntForPolySelection(aPoint.x, aPoint.y)
                    polyselect_button.showAt(aPoint.x, aPoint.y)
                } else if (!twoTouchRubberBand) {
                    shape_viewer.selectInViewer(Qt.point(startTouchX, startTouchY), false)
                }
            } else if (pressedTouchPoints === 1) {
                var aRemaining = point1.pressed ? point1 : point2
                if (aMode === "rubber-band") {
                    twoTouchRubberBand = true
                }
                startOnePoint(aRemaining)
            } else {
                for (var i = 0; i < touchPoints.length; ++i) {
                    shape_viewer.RemoveTouchPoint(touchPoints[i].pointId)
                }
            }
        }
    }
}
