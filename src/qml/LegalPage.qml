import QtQuick 2.6

// The libraries the program is built on, with their versions and a link to
// each licence text shipped with the program. Only the addresses built here
// are opened, never text read from files.
Rectangle {
    id: legal_page
    color: aHoveredColor

    property var viewer: null
    property string title: cadTr(qsTr("Legal"))

    readonly property string productName: String(KISOVIEWER_PRODUCT).replace(/"/g, "")
    readonly property var libraries: [
        { name: "Open CASCADE Technology", version: anOCCTver, file: "LICENSE_OCCT.txt" },
        { name: "Qt", version: String(TheVersionOfQt), file: "LICENSE_Qt.txt" },
        { name: "FreeType", version: String(TheVersionOfFreeType), file: "LICENSE_FreeType.txt" },
        { name: "FreeImage", version: String(TheVersionOfFreeImage), file: "LICENSE_FreeImage.txt" },
        { name: "RPly", version: String(TheVersionOfRPly), file: "LICENSE_RPly.txt" }
    ]

    //! The address of a shipped licence text: the licence folder plus a
    //! fixed file name, shared when the platform wants it so.
    function licenseUrl(theFile) {
        var aFolder = String(storageData.licenseStorage())
        var aUrl = aFolder + (aFolder.charAt(aFolder.length - 1) === "/" ? "" : "/") + theFile
        var aShared = storageData.placeInSharedFolder(aUrl)
        if (aShared !== "") {
            aUrl = storageData.urlPrefix() + aShared
        }
        return aUrl
    }

    function openLicense(theIndex) {
        var anUrl = licenseUrl(libraries[theIndex].file)
        if (anUrl !== "" && viewer) {
            viewer.openUrl(anUrl)
        }
    }

    Column {
        anchors.fill: parent
        anchors.margins: dp(20)
        spacing: dp(10)

        Text {
            width: parent.width
            text: productName + " " + cadTr(qsTr("uses these libraries:"))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: font13
            color: anActiveFontColor
        }
        Repeater {
            model: libraries
            Row {
                objectName: "library_" + index
                spacing: dp(10)
                Text {
                    width: dp(220)
                    text: modelData.name + " " + modelData.version
                    textFormat: Text.PlainText
                    font: font12
                    color: anActiveFontColor
                }
                Text {
                    text: cadTr(qsTr("Licence"))
                    font: font13_underline
                    color: aColorOfLink
                    MouseArea {
                        anchors.fill: parent
                        onClicked: openLicense(index)
                    }
                }
            }
        }
    }
}
