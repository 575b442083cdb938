import QtQuick 2.6

// An icon rasterised at the screen's scale: its source size becomes its
// implicit size through dp(). Users give it an explicit size, otherwise a
// PNG variant already picked for the scale would be scaled a second time.
Image {
    id: custom_image

    Component.onCompleted: {
        if (implicitWidth > 0 && implicitHeight > 0) {
            sourceSize = Qt.size(dp(implicitWidth), dp(implicitHeight))
        }
    }
}
