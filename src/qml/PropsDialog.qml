import QtQuick 2.6
import QtQuick.Window 2.15

// The mass-properties window: names the selected components, asks the
// controller for their mass properties and shows the seven values. While it
// is open it follows the selection; hidden, it computes nothing.
Window {
    id: propsDialog
    modality: Qt.NonModal
    flags: Qt.Tool | Qt.FramelessWindowHint
    color: aStandardColor
    width: dp(440)
    height: dp(400)

    // The controller (getMassProperties, copyTextToClipboard), the tree's
    // selection (getSelectedObjectName, selectionChanged) and the tree
    // (getRootItemName).
    property var viewer: null
    property var selectionModel: null
    property var treeModel: null
    property bool __placed: false

    signal shapePropertiesChanged()
    signal massPropertiesComputed(var theResult)

    function placeOverOwner() {
        var anOwner = transientParent
        if (anOwner) {
            x = anOwner.x + Math.round((anOwner.width - width) / 2)
            y = anOwner.y + Math.round((anOwner.height - height) / 2)
        } else {
            x = Math.round((Screen.desktopAvailableWidth - width) / 2)
            y = Math.round((Screen.desktopAvailableHeight - height) / 2)
        }
        __placed = true
    }

    function openDialog() {
        if (!__placed) {
            placeOverOwner()
        }
        visible = true
        onAssemblySelectedEntryChanged()
    }

    // The text naming what is measured: the whole model when nothing is
    // selected, else the selected names.
    function componentText(theNames) {
        var aText = cadTr(qsTr("Component name          "))
        if (theNames.length === 0 && treeModel) {
            aText += treeModel.getRootItemName()
        }
        if (theNames.length > 1) {
            aText = cadTr(qsTr("Multiple components       ("))
        }
        aText += theNames.join(", ")
        if (theNames.length > 1) {
            aText += ")"
        }
        return aText
    }

    function onAssemblySelectedEntryChanged() {
        if (!visible) {
            return
        }
        var aNames = selectionModel ? selectionModel.getSelectedObjectName() : []
        var aList = []
        for (var i = 0; i < aNames.length; ++i) {
            aList.push(String(aNames[i]))
        }
        propsComp.text = componentText(aList)
        properties.visible = false
        waitText.visible = true
        if (viewer) {
            viewer.getMassProperties()
        }
    }

    onShapePropertiesChanged: {
        if (visible) {
            onAssemblySelectedEntryChanged()
        }
    }

    onMassPropertiesComputed: {
        var aFields = [volume, area, density, mass, gravity, tensor, matrix]
        for (var i = 0; i < aFields.length; ++i) {
            var aValue = theResult && i < theResult.length ? theResult[i] : undefined
            aFields[i].text = aValue === undefined || aValue === null ? cadTr(qsTr("None")) : String(aValue)
        }
        waitText.visible = false
        properties.visible = true
    }

    // QML hears the selection model's notice before the C++ slot that copies
    // the selection into the tree model, where the controller reads it: asked
    // at once, it would measure the previous selection. Asked once the notice
    // is over (and once for a burst of notices).
    Connections {
        target: selectionModel
        function onSelectionChanged() { Qt.callLater(propsDialog.onAssemblySelectedEntryChanged) }
    }

    MouseArea {
        id: drag_area
        anchors.fill: parent
        property point pressPoint: Qt.point(0, 0)
        onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            propsDialog.setX(propsDialog.x + mouse.x - pressPoint.x)
            propsDialog.setY(propsDialog.y + mouse.y - pressPoint.y)
        }
    }

    Rectangle {
        id: props_content
        anchors.fill: parent
        color: "white"
        border.width: 1
        border.color: "#666666"

        Image {
            id: close_button
            objectName: "props_close"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 1
            width: dp(45)
            height: dp(20)
            sourceSize: Qt.size(width, height)
            source: close_mouse.containsMouse ? scaleController.iconSVGPath("vmx_window_control_close_hover")
                                              : scaleController.iconSVGPath("vmx_window_control_close_std")
            MouseArea {
                id: close_mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: propsDialog.visible = false
            }
        }

        Text {
            id: propsTitle
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.leftMargin: dp(30)
            anchors.topMargin: dp(5)
            text: cadTr(qsTr("Mass Properties"))
            color: "#4d4d4d"
            font.family: font16.family
            font.pixelSize: dp(16)
        }

        Rectangle {
            id: title_line
            anchors.top: propsTitle.bottom
            anchors.topMargin: dp(15)
            anchors.left: parent.left
            anchors.right: parent.right
            height: dp(1)
            color: aVmxBlueColor
        }

        Item {
            id: comp_band
            anchors.top: title_line.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: dp(30)

            Text {
                id: propsComp
                objectName: "props_component"
                anchors.top: parent.top
                anchors.topMargin: dp(20)
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: dp(30)
                anchors.rightMargin: dp(30)
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                elide: Text.ElideLeft
                lineHeightMode: Text.FixedHeight
                lineHeight: dp(16)
                text: cadTr(qsTr("Component name"))
                color: anActiveFontColor
                font: font12
            }
        }

        Rectangle {
            id: comp_line
            anchors.top: comp_band.bottom
            anchors.topMargin: dp(20)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            height: dp(1)
            color: aSeparatorColor
        }

        Grid {
            id: properties
            objectName: "props_values"
            anchors.top: comp_line.bottom
            anchors.topMargin: dp(10)
            anchors.left: parent.left
            anchors.leftMargin: dp(30)
            columns: 2
            rowSpacing: dp(5)
            columnSpacing: dp(20)
            visible: false

            PropsLabel { text: cadTr(qsTr("Volume")) }
            PropsValue { id: volume; objectName: "props_volume" }
            PropsLabel { text: cadTr(qsTr("Surface area")) }
            PropsValue { id: area; objectName: "props_area" }
            PropsLabel { text: cadTr(qsTr("Density")) }
            PropsValue { id: density; objectName: "props_density" }
            PropsLabel { text: cadTr(qsTr("Mass")) }
            PropsValue { id: mass; objectName: "props_mass" }
            PropsLabel { text: cadTr(qsTr("Centre of gravity")) }
            PropsValue { id: gravity; objectName: "props_gravity" }
            PropsLabel { text: cadTr(qsTr("Inertia tensor")) }
            PropsValue { id: tensor; objectName: "props_tensor" }
            PropsLabel { text: cadTr(qsTr("Rotation matrix")) }
            PropsValue { id: matrix; objectName: "props_matrix" }
        }

        Text {
            id: waitText
            objectName: "props_wait"
            anchors.top: comp_line.bottom
            anchors.topMargin: dp(10)
            anchors.left: parent.left
            anchors.leftMargin: dp(30)
            text: cadTr(qsTr("Computing mass, please wait..."))
            color: anActiveFontColor
            font: font12
        }

        Rectangle {
            id: copy_line
            anchors.bottom: copybtn.top
            anchors.bottomMargin: dp(15)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            height: dp(1)
            color: aSeparatorColor
        }

        Rectangle {
            id: copybtn
            objectName: "props_copy"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: dp(15)
            anchors.right: parent.right
            anchors.rightMargin: dp(30)
            height: dp(28)
            width: copy_label.width + dp(40)
            color: copy_mouse.containsMouse ? "#ebebeb" : aStandardColor
            border.width: dp(1)
            border.color: copy_mouse.containsMouse ? "#666666" : aBorderColor

            Text {
                id: copy_label
                anchors.centerIn: parent
                text: cadTr(qsTr("Copy"))
                color: "black"
                font: font12
            }

            MouseArea {
                id: copy_mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    if (viewer) {
                        viewer.copyTextToClipboard(propsTitle.text + " \n " + propsComp.text)
                    }
                }
            }
        }
    }

    component PropsLabel: Text {
        width: dp(120)
        wrapMode: Text.WordWrap
        renderType: Text.NativeRendering
        color: anActiveFontColor
        font: font12
    }

    // As wide as the window leaves beside the labels: a long matrix row with
    // its unit is drawn smaller rather than running out of the window (a
    // wrapped row would break the matrix apart).
    component PropsValue: Text {
        width: propsDialog.width - dp(30) - dp(120) - dp(20) - dp(10)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: dp(7)
        textFormat: Text.PlainText
        renderType: Text.NativeRendering
        color: anActiveFontColor
        font: font12
    }
}
