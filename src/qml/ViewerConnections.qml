import QtQuick 2.6

// What the window does on the viewer's notices: the progress band, the
// tool panels the 3D mouse opens, the tree after an import. The product
// viewer's signals arrive with it; the bare controller lacks some of them.
Connections {
    ignoreUnknownSignals: true
    function onUpdateServerAnswer() { about_window.updateVersionMessage(false) }
    function onImportExportProcessStarted(theIsProcImport, theProcTypeName, theFilePath) {
        if (theIsProcImport) {
            tool_bar.state = "default"
        }
        progress_dialog.processedType = theProcTypeName
        progress_dialog.processedFilename = storageData.fileName(theFilePath)
        progress_dialog.visible = true
    }
    function onProgressUpdated(theProgress) {
        if (progress_dialog.visible) {
            progress_dialog.setApplicationProgress(theProgress)
        }
    }
    function onImportFinished() {
        progress_dialog.setApplicationProgress(100)
        // A failed import shows its error first: the message keeps
        // the keys and hands them to the window when it closes.
        if (error_dialog.visible) {
            error_dialog.focusFollower = root_item
        } else {
            root_item.forceActiveFocus()
        }
        assembly_window.onModelReseted()
    }
    function onImportAborted() { progress_dialog.startFadeAnimation() }
    function onTaskUnresponsive() {
        progress_dialog.showUnresponsive()
        // The menu's Quit is one way out while the reader runs on.
        if (progress_dialog.visible && tool_bar.state === "loading") {
            tool_bar.state = "stalled"
        }
    }
    function onCopyToClipboard(theImage) { shape_viewer.OnCopyToClipboard(theImage) }
    function onClickInViewer() {
        tool_bar.state = "default"
        side_bar.visible = false
    }
    function onActivateStyle() { root_window.activateFlyout("style") }
    function onActivateOrientation() { root_window.activateFlyout("orientation") }
    function onActivateSection() { root_window.activateFlyout("section") }
    function onActivateExplode() { root_window.activateFlyout("explode") }
    function onActivateMaterials() { root_window.activateFlyout("materials") }
    function onActivateMeasure() { root_window.activateFlyout("measure") }
    function onActivateMassProps() { properties_window_loader.openDialog() }
    function onActivateOptions() { root_item.state = "settings" }
    function onActivateAbout() { root_item.state = "about" }
    function onActivateQuit() { tool_bar.closeWindow() }
    function onRedrawFlyout() { root_window.activateFlyout(tool_bar.state) }
}
