import QtQuick 2.6

// Files dropped on the main window replace the open model; anything that
// is not a local file (a folder, a web address) is refused whole.
DropArea {
    property var keptUrls: []

    function urlTexts(theUrls) {
        var aTexts = []
        for (var i = 0; theUrls && i < theUrls.length; ++i) {
            aTexts.push(String(theUrls[i]))
        }
        return aTexts
    }

    // Local paths of the dropped URLs; empty when any of them is
    // not a local file or is a folder: then nothing is imported.
    function localPaths(theUrls) {
        var aPaths = []
        for (var i = 0; i < theUrls.length; ++i) {
            if (!/^file:/i.test(theUrls[i])) {
                return []
            }
            var aPath = storageData.decodePath(storageData.removeProtoPrefix(theUrls[i]))
            if (aPath === "" || storageData.fileIsDir(aPath)) {
                return []
            }
            aPaths.push(aPath)
        }
        return aPaths
    }

    onEntered: {
        if (!drag.hasUrls) {
            drag.accepted = false
            return
        }
        drag.accept(Qt.MoveAction)
        keptUrls = urlTexts(drag.urls)
    }
    onExited: keptUrls = []
    onDropped: {
        var aUrls = drop.hasUrls ? urlTexts(drop.urls) : []
        if (aUrls.length === 0) {
            aUrls = keptUrls
        }
        keptUrls = []
        if (aUrls.length === 0 || progress_dialog.visible) {
            drop.accepted = false
            return
        }
        var aPaths = localPaths(aUrls)
        if (aPaths.length === 0) {
            drop.accepted = false
            return
        }
        drop.accept(Qt.MoveAction)
        assembly_window.expandAndSelectTreeItems("")
        shape_viewer.onFileListImport(aPaths, "", false)
    }
}
