#include "FramelessWindowFixture.h"

#include <QThread>

// Xlib's macros (None, Bool, Status) clash with Qt and GoogleTest: included
// after everything else.
#include <X11/Xlib.h>

namespace FramelessWindowKit
{
  const char* const THE_FIXTURE = R"(
import QtQuick 2.6
import QtQuick.Window 2.2
import "." as QmlVmx

Item {
    id: main_item
    property bool hasMouse: true
    property bool useNativeTextRender: false
    property color aSectionColor: "#424242"
    property color aLightSectionColor: "#565656"
    property color aPressedSectionColor: "#0099cc"
    property color aTextColor: "white"
    property font font16: Qt.font({ pixelSize: 16 })
    property int previousX: 0
    property int previousY: 0
    function dp(theValue) { return theValue }
    function cadTr(theText) { return theText }

    Window {
        id: root_window
        objectName: "rootWindow"
        flags: Qt.Window | Qt.FramelessWindowHint
        color: "#252525"
        x: 200; y: 150; width: 1000; height: 600

        property bool doubleClickMaximize: false
        property bool isDrag: false
        property int lastWinX: 200
        property int lastWinY: 150
        property int lastWinWidth: 1000
        property int lastWinHeight: 600
        property var calls: []

        function saveWindowGeometry() {
            calls.push("save")
            lastWinX = x
            lastWinY = y > 0 ? y : 0
            lastWinWidth = width
            lastWinHeight = height
        }

        function restoreWindowGeometry() {
            calls.push("restore")
            visibility = Window.Windowed
            x = lastWinX
            y = lastWinY
            width = lastWinWidth
            height = lastWinHeight
        }

        Item { id: side_bar; visible: true }

        QmlVmx.CustomToolBar_vmx {
            id: tool_bar
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
        }
    }

    Window {
        objectName: "aeroWindow"
        x: 0; y: 0; width: 1; height: 1
        color: "#00000000"
        flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    }
}
)";

  bool holdDisplay()
  {
    static Display* THE_DISPLAY = nullptr;
    for (int anAttempt = 0; anAttempt < 50 && THE_DISPLAY == nullptr; ++anAttempt)
    {
      THE_DISPLAY = XOpenDisplay(nullptr);
      if (THE_DISPLAY == nullptr)
      {
        QThread::msleep(100);
      }
    }
    return THE_DISPLAY != nullptr;
  }
} // namespace FramelessWindowKit
