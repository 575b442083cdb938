import QtQuick 2.6

// A thin scroll bar for any Flickable: shown only while the content overflows
// the view, thicker under the mouse, its thumb dragged or the bar clicked.
Item {
    id: scrollbar

    property Flickable flickable: null
    property int orientation: Qt.Vertical
    readonly property bool __vertical: orientation === Qt.Vertical
    property bool hovered_prev: false
    property bool pressed_prev: false
    property int __biggerSide: dp(20)
    property int __smallerSide: dp(6)
    property bool __thick: false
    readonly property int __thickness: __thick ? 2 * __smallerSide : __smallerSide
    // The visible fraction of the content.
    // (Computed from the sizes: reading the flickable's visibleArea while
    // its content changes makes a binding loop.)
    readonly property real pageSize: !flickable ? 1
                                   : (__vertical ? flickable.height / flickable.contentHeight
                                                 : flickable.width / flickable.contentWidth)
    // Thumb position along the bar, from 0 to barLength - thumbLength.
    readonly property real position: __vertical ? scroller.y : scroller.x
    readonly property real __barLength: __vertical ? height : width
    readonly property real __thumbLength: Math.max(__biggerSide, pageSize * __barLength)
    property bool __syncing: false

    visible: pageSize < 1
    clip: true
    implicitWidth: __vertical ? __thickness : 0
    implicitHeight: __vertical ? 0 : __thickness

    function __contentLength() {
        return __vertical ? flickable.contentHeight : flickable.contentWidth
    }

    function __viewLength() {
        return __vertical ? flickable.height : flickable.width
    }

    function __origin() {
        return __vertical ? flickable.originY : flickable.originX
    }

    function __setContent(thePosition) {
        if (__vertical) {
            flickable.contentY = thePosition
        } else {
            flickable.contentX = thePosition
        }
    }

    // Puts the thumb at thePosition (clamped) and the content where it
    // belongs. A short bar or content no longer than the view moves nothing:
    // its formula would divide by zero.
    function moveThumb(thePosition) {
        if (!flickable) {
            return
        }
        var aRange = __barLength - __thumbLength
        var aContentRange = __contentLength() - __viewLength()
        if (aRange <= 0 || aContentRange <= 0) {
            return
        }
        var aPos = Math.max(0, Math.min(aRange, thePosition))
        __syncing = true
        if (__vertical) {
            scroller.y = aPos
        } else {
            scroller.x = aPos
        }
        __setContent(__origin() + aPos * aContentRange / aRange)
        __syncing = false
    }

    // The thumb follows the content.
    function syncThumb() {
        if (!flickable || __syncing) {
            return
        }
        var aRange = __barLength - __thumbLength
        var aContentRange = __contentLength() - __viewLength()
        if (aRange <= 0 || aContentRange <= 0) {
            return
        }
        var aContentPos = (__vertical ? flickable.contentY : flickable.contentX) - __origin()
        var aPos = Math.max(0, Math.min(aRange, aContentPos * aRange / aContentRange))
        if (__vertical) {
            scroller.y = aPos
        } else {
            scroller.x = aPos
        }
    }

    // A horizontal view pulled past its ends springs back to them.
    function reboundFlickable() {
        if (__vertical || !visible || !flickable) {
            return
        }
        var aMax = flickable.originX + flickable.contentWidth - flickable.width
        if (flickable.contentX < flickable.originX) {
            flickable.contentX = flickable.originX
        } else if (aMax >= flickable.originX && flickable.contentX > aMax) {
            flickable.contentX = aMax
        }
    }

    onFlickableChanged: {
        if (!flickable) {
            return
        }
        if (__vertical) {
            flickable.contentY = 0
            scroller.y = 0
        } else {
            flickable.contentX = 0
            scroller.x = 0
        }
    }
    on__BarLengthChanged: syncThumb()
    on__ThumbLengthChanged: syncThumb()

    Connections {
        target: scrollbar.flickable
        function onContentYChanged() { if (scrollbar.__vertical) scrollbar.syncThumb() }
        function onContentXChanged() {
            if (!scrollbar.__vertical) {
                scrollbar.syncThumb()
                if (!scrollbar.flickable.dragging) {
                    scrollbar.reboundFlickable()
                }
            }
        }
        function onContentHeightChanged() { scrollbar.syncThumb() }
        function onContentWidthChanged() { scrollbar.syncThumb() }
        function onDraggingHorizontallyChanged() {
            if (!scrollbar.flickable.draggingHorizontally) {
                scrollbar.reboundFlickable()
            }
        }
    }

    MouseArea {
        id: bar_area
        objectName: "scrollbarArea"
        anchors.fill: parent
        hoverEnabled: true
        property real __grabOffset: -1

        onContainsMouseChanged: {
            if (containsMouse) {
                scrollbar.hovered_prev = true
                scrollbar.__thick = true
            } else if (!scrollbar.pressed_prev) {
                scrollbar.hovered_prev = false
                scrollbar.__thick = false
            }
        }
        onPressed: {
            scrollbar.pressed_prev = scrollbar.hovered_prev
            var aPos = scrollbar.__vertical ? mouse.y : mouse.x
            if (aPos >= scrollbar.position && aPos <= scrollbar.position + scrollbar.__thumbLength) {
                __grabOffset = aPos - scrollbar.position
                return
            }
            __grabOffset = -1
            // A click on the bar jumps to the same fraction of the content.
            if (scrollbar.flickable && scrollbar.__barLength > 0) {
                var aContentRange = scrollbar.__contentLength() - scrollbar.__viewLength()
                if (aContentRange > 0) {
                    scrollbar.__setContent(scrollbar.__origin() + aPos / scrollbar.__barLength * aContentRange)
                }
            }
        }
        onPositionChanged: {
            if (pressed && __grabOffset >= 0) {
                scrollbar.moveThumb((scrollbar.__vertical ? mouse.y : mouse.x) - __grabOffset)
            }
        }
        onReleased: {
            __grabOffset = -1
            scrollbar.__thick = false
            scrollbar.hovered_prev = false
            scrollbar.pressed_prev = false
        }
    }

    Rectangle {
        id: scroller
        objectName: "scroller"
        color: "#bdbdbd"
        border.color: "#f0f0f0"
        border.width: dp(1)
        width: scrollbar.__vertical ? scrollbar.width : scrollbar.__thumbLength
        height: scrollbar.__vertical ? scrollbar.__thumbLength : scrollbar.height
    }
}
