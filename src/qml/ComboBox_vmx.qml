import QtQuick 2.6
import QtQuick.Controls 2.5 as C2

// The drop-down list of the option rows: a flat box with an arrow; its list
// opens right under it, widened to its widest entry.
C2.ComboBox {
    id: arrow_combox_box

    property string title: ""
    property int forceHighlightedIndex: -1
    property color customColor: "transparent"
    property color customTextColor: anActiveFontColor
    signal butttonClicked(int index)

    font: font11
    padding: dp(5)
    spacing: dp(5)
    opacity: enabled ? 1.0 : 0.3

    onActivated: butttonClicked(index)

    background: Rectangle {
        color: arrow_combox_box.pressed || arrow_combox_box.popup.visible ? aPressedSectionColor : "white"
        border.color: aBorderColor
        border.width: 1
    }

    contentItem: Text {
        leftPadding: dp(5)
        rightPadding: arrow_image.width + dp(5)
        text: arrow_combox_box.title !== "" ? arrow_combox_box.title : arrow_combox_box.displayText
        font: arrow_combox_box.font
        color: customTextColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    indicator: Image {
        id: arrow_image
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: dp(2)
        width: dp(10)
        height: dp(10)
        source: scaleController.imagePath("combobox_arrow")
        rotation: arrow_combox_box.popup.visible ? 180 : 0
    }

    delegate: C2.ItemDelegate {
        width: Math.max(arrow_combox_box.width, list_width.width + dp(10))
        height: dp(26)
        highlighted: arrow_combox_box.highlightedIndex === index || forceHighlightedIndex === index
        contentItem: Text {
            text: modelData
            font: arrow_combox_box.font
            color: anActiveFontColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        background: Rectangle {
            color: highlighted ? aPressedSectionLightColor : "white"
        }
    }

    // The widest entry decides the list's width.
    TextMetrics {
        id: list_width
        font: arrow_combox_box.font
        text: {
            var aLongest = ""
            var aValues = arrow_combox_box.model
            for (var i = 0; aValues && i < aValues.length; ++i) {
                if (String(aValues[i]).length > aLongest.length) {
                    aLongest = String(aValues[i])
                }
            }
            return aLongest
        }
    }

    popup: C2.Popup {
        y: arrow_combox_box.height - 1
        width: Math.max(arrow_combox_box.width, list_width.width + dp(10) + 2 * padding)
        implicitHeight: contentItem.implicitHeight + 2 * padding
        padding: 1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: arrow_combox_box.popup.visible ? arrow_combox_box.delegateModel : null
            currentIndex: arrow_combox_box.highlightedIndex
        }
        background: Rectangle {
            color: "white"
            border.color: aBorderColor
        }
    }
}
