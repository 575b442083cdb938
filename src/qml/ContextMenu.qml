import QtQuick 2.6
import QtQuick.Controls 2.5 as C2
import OCCT 1.0

// The viewer's context menu: showing and hiding the picked parts. It stays
// inside the window's scene (a Controls 2 menu), drawn in the window's own
// style whatever the desktop theme.
C2.Menu {
    id: control
    font: font11

    // The controller offering actionsForContextMenu() and cadRunCommand().
    property var viewer: null

    background: Rectangle {
        implicitWidth: dp(160)
        color: "white"
        border.color: aBorderColor
        border.width: 1
    }

    function contains(listIds, id) {
        for (var i = 0; i < listIds.length; ++i) {
            if (listIds[i] === id) {
                return true
            }
        }
        return false
    }

    // Shows the entries that apply to the current selection; whether the
    // menu has anything to offer.
    function fill() {
        var anIds = viewer ? viewer.actionsForContextMenu() : []
        context_show.visible = contains(anIds, Corvisto.CmdId_CmdShowHide_Show)
        context_hide.visible = contains(anIds, Corvisto.CmdId_CmdShowHide_Hide)
        context_show_all.visible = contains(anIds, Corvisto.CmdId_CmdShowHide_ShowErased)
        context_show_only.visible = true
        return anIds.length > 0
    }

    function run(theId) {
        if (viewer) {
            viewer.cadRunCommand(theId)
        }
    }

    // A hidden entry takes no room in the list.
    C2.MenuItem {
        id: context_show
        objectName: "context_show"
        text: cadTr(qsTr("Show"))
        height: visible ? implicitHeight : 0
        onTriggered: control.run(Corvisto.CmdId_CmdShowHide_Show)
    }
    C2.MenuItem {
        id: context_hide
        objectName: "context_hide"
        text: cadTr(qsTr("Hide"))
        height: visible ? implicitHeight : 0
        onTriggered: control.run(Corvisto.CmdId_CmdShowHide_Hide)
    }
    C2.MenuItem {
        id: context_show_all
        objectName: "context_show_all"
        text: cadTr(qsTr("Show All"))
        height: visible ? implicitHeight : 0
        onTriggered: control.run(Corvisto.CmdId_CmdShowHide_ShowErased)
    }
    C2.MenuItem {
        id: context_show_only
        objectName: "context_show_only"
        text: cadTr(qsTr("Show Only"))
        height: visible ? implicitHeight : 0
        onTriggered: control.run(Corvisto.CmdId_CmdShowHide_ShowOnly)
    }
}
