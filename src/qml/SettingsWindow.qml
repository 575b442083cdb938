import QtQuick 2.6
import QtQml.Models 2.2

// The second window's settings overlay: the main, visualization and import
// option pages side by side. A model not published leaves its page empty.
Rectangle {
    id: settings_window
    objectName: "settingsWindow"
    color: aHoveredColor

    readonly property alias pages: sliding_pages

    signal closeRequested()

    function publishedModel(theModel) {
        return theModel !== undefined && theModel !== null ? theModel : null
    }

    // Clicks and the wheel stay in the overlay.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    SlidingPageControl {
        id: sliding_pages
        objectName: "settingsPages"
        anchors.fill: parent
        onClosePage: settings_window.closeRequested()
        model: ObjectModel {
            OptionsPage {
                objectName: "mainOptionsPage"
                width: sliding_pages.pageWidth
                height: sliding_pages.pageHeight
                title: cadTr(qsTr("Main options"))
                myModel: publishedModel(typeof mainOptionsModel !== "undefined" ? mainOptionsModel : null)
            }
            OptionsPage {
                objectName: "visOptionsPage"
                width: sliding_pages.pageWidth
                height: sliding_pages.pageHeight
                title: cadTr(qsTr("Visualization options"))
                myModel: publishedModel(typeof visOptionsModel !== "undefined" ? visOptionsModel : null)
            }
            OptionsPage {
                objectName: "importOptionsPage"
                width: sliding_pages.pageWidth
                height: sliding_pages.pageHeight
                title: cadTr(qsTr("Import options"))
                myModel: publishedModel(typeof importExportOptionsModel !== "undefined" ? importExportOptionsModel : null)
            }
        }
    }
}
