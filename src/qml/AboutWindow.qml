import QtQuick 2.6
import QtQml.Models 2.2

// The second window's about overlay: versions, the opened file's
// properties, help and the legal texts, one page at a time. The view
// behind it skips its incremental redraws while it is open.
Rectangle {
    id: about_window
    objectName: "aboutWindow"
    color: aHoveredColor

    property var viewer: null
    readonly property alias pages: about_pages

    signal closeRequested()

    function skipViewerUpdates(theToSkip) {
        if (viewer) {
            viewer.SkipIncUpdate(theToSkip)
        }
    }

    onViewerChanged: skipViewerUpdates(true)
    Component.onDestruction: skipViewerUpdates(false)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    SlidingPageControl {
        id: about_pages
        objectName: "aboutPages"
        anchors.fill: parent
        onClosePage: about_window.closeRequested()
        model: ObjectModel {
            AboutPage {
                objectName: "aboutPage"
                width: about_pages.pageWidth
                height: about_pages.pageHeight
                viewer: about_window.viewer
            }
            FileInformationPage {
                objectName: "fileInformationPage"
                width: about_pages.pageWidth
                height: about_pages.pageHeight
            }
            HelpPage {
                objectName: "helpPage"
                width: about_pages.pageWidth
                height: about_pages.pageHeight
            }
            LegalPage {
                objectName: "legalPage"
                width: about_pages.pageWidth
                height: about_pages.pageHeight
                viewer: about_window.viewer
            }
        }
    }
}
