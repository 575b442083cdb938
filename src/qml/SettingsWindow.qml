import QtQuick 2.6
import QtQml.Models 2.2

// The second window's settings overlay: the main, visualization and import
// option pages side by side, over the models start-up publishes.
Rectangle {
    id: settings_window
    objectName: "settingsWindow"
    color: aHoveredColor

    readonly property alias pages: sliding_pages

    signal closeRequested()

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
                myModel: mainOptionsModel
            }
            OptionsPage {
                objectName: "visOptionsPage"
                width: sliding_pages.pageWidth
                height: sliding_pages.pageHeight
                title: cadTr(qsTr("Visualization options"))
                myModel: visOptionsModel
            }
            OptionsPage {
                objectName: "importOptionsPage"
                width: sliding_pages.pageWidth
                height: sliding_pages.pageHeight
                title: cadTr(qsTr("Import options"))
                myModel: importExportOptionsModel
            }
        }
    }
}
