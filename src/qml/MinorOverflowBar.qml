import QtQuick 2.6
import QtQuick.Controls 2.5 as C2
import OCCT 1.0
import _Velmora 1.0

// The overflow bar: message panel, perspective, fit and show-all buttons and
// the single-touch gesture modes. It shows only in the tool bar's
// "overflow" state, which the product's tool bar does not have, so there the
// mode stays orbit rotation.
Rectangle {
    id: minor_overflow_bar

    // The gesture mode passed with every pointer call to the viewer.
    property string transformation: "rotate_orbit"
    property string __previousTransformation: ""
    property bool isPerspectiveMode: false
    property int myNavigateMode: KisoViewer.UiNavigateMode_Orbit

    width: aButtonWidth
    height: parent ? parent.height : 0

    function setVisOption(theId, theValue) {
        visOptionsModel.setOptionValue(theId, theValue)
    }

    function onOptionValueChanged(theOptionId, theOptionValue) {
        if (theOptionId === OptionIds.isPerspective) {
            minor_overflow_bar_perspective.checked = theOptionValue
            isPerspectiveMode = theOptionValue
            if (!theOptionValue && myNavigateMode !== KisoViewer.UiNavigateMode_Orbit) {
                setVisOption(OptionIds.navigateMode, KisoViewer.UiNavigateMode_Orbit)
            }
        } else if (theOptionId === OptionIds.navigateMode) {
            myNavigateMode = theOptionValue
            if (theOptionValue === KisoViewer.UiNavigateMode_Orbit) {
                transformation = "rotate_orbit"
            } else if (theOptionValue === KisoViewer.UiNavigateMode_FirstPersonFlight) {
                transformation = "rotate_fps_fly"
            } else if (theOptionValue === KisoViewer.UiNavigateMode_FirstPersonWalk) {
                transformation = "rotate_fps_walk"
            }
        } else if (theOptionId === "toShowMsgPanel") {
            minor_overflow_bar_message.checked = theOptionValue
        }
    }

    function undoTransformation() {
        if (transformation === "polygon" && __previousTransformation !== "") {
            transformation = __previousTransformation
        }
    }

    // Leaves walk or flight navigation for orbit before a single-touch mode.
    function toOrbitNavigation() {
        if (myNavigateMode !== KisoViewer.UiNavigateMode_Orbit) {
            setVisOption(OptionIds.navigateMode, KisoViewer.UiNavigateMode_Orbit)
        }
    }

    state: tool_bar.state === "overflow" ? "shown" : "hidden"
    states: [
        State {
            name: "shown"
            PropertyChanges { target: minor_overflow_bar; visible: true; enabled: true; opacity: 1 }
        },
        State {
            name: "hidden"
            PropertyChanges { target: minor_overflow_bar; visible: false; enabled: false; opacity: 0 }
        }
    ]

    onVisibleChanged: {
        if (visible) {
            forceActiveFocus()
        }
    }

    readonly property color __moreColor: Qt.rgba(0.5, 0.5, 0.5, 1)
    readonly property string __scrollState: !bar_flick.interactive || bar_flick.contentHeight <= bar_flick.height ? "None"
                                          : (bar_flick.atYBeginning ? "Top" : (bar_flick.atYEnd ? "Bottom" : "Middle"))
    gradient: Gradient {
        GradientStop { position: 0; color: __scrollState === "Bottom" || __scrollState === "Middle" ? __moreColor : aSectionColor }
        GradientStop { position: 0.25; color: aSectionColor }
        GradientStop { position: 0.75; color: aSectionColor }
        GradientStop { position: 1; color: __scrollState === "Top" || __scrollState === "Middle" ? __moreColor : aSectionColor }
    }

    MultiPointTouchArea {
        anchors.fill: parent
        mouseEnabled: false
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
            hoverEnabled: true
            onWheel: wheel.accepted = true
        }
    }

    component BarButton: C2.Button {
        id: bar_button
        property string iconName: ""
        property string tooltip: ""
        // Drawn as on; the mode buttons follow the mode instead of toggling.
        property bool isOn: checked
        width: aButtonWidth
        height: aButtonHeight
        padding: 0
        hoverEnabled: true
        onHoveredChanged: {
            if (hovered && tooltip !== "") {
                root_item.showTooltip(tooltip, bar_button, bar_button)
            } else {
                root_item.hideTooltip(bar_button)
            }
        }
        background: Rectangle {
            color: bar_button.isOn || bar_button.pressed ? aPressedSectionColor
                 : (bar_button.hovered ? aPressedSectionColor2 : "transparent")
        }
        contentItem: Item {
            CustomImage {
                anchors.centerIn: parent
                width: dp(32)
                height: dp(32)
                source: bar_button.iconName !== "" ? scaleController.iconPath32(bar_button.iconName) : ""
            }
        }
    }

    Flickable {
        id: bar_flick
        anchors.fill: parent
        width: aButtonWidth
        contentWidth: width
        contentHeight: bar_column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: bar_column
            width: aButtonWidth

            BarButton {
                id: minor_overflow_bar_message
                objectName: "minor_overflow_bar_message"
                checkable: true
                iconName: "overflow_message"
                tooltip: cadTr(qsTr("Show/hide message window"))
                onClicked: {
                    mainOptionsModel.setOptionValue("toShowMsgPanel", checked)
                    if (!checked) {
                        restoreFocus()
                    }
                }
            }
            BarButton {
                id: minor_overflow_bar_perspective
                objectName: "minor_overflow_bar_perspective"
                checkable: true
                iconName: "overflow_perspective"
                tooltip: cadTr(qsTr("Enable/disable perspective mode"))
                onClicked: minor_overflow_bar.setVisOption(OptionIds.isPerspective, checked)
            }
            BarButton {
                id: minor_overflow_bar_fitall
                objectName: "minor_overflow_bar_fitall"
                enabled: isFileLoaded
                iconName: "overflow_fitall"
                tooltip: cadTr(qsTr("Fit all"))
                onClicked: {
                    if (minor_overflow_bar.myNavigateMode === KisoViewer.UiNavigateMode_FirstPersonWalk) {
                        minor_overflow_bar.setVisOption(OptionIds.navigateMode, KisoViewer.UiNavigateMode_FirstPersonFlight)
                    }
                    cadRunCommand(KisoViewer.CmdId_CmdNavigationAction_FitAll)
                }
            }
            BarButton {
                id: minor_overflow_bar_showall
                objectName: "minor_overflow_bar_showall"
                enabled: isFileLoaded
                iconName: "overflow_showall"
                tooltip: cadTr(qsTr("Show All"))
                onClicked: cadRunCommand(KisoViewer.CmdId_CmdShowHide_ShowErased)
            }
        }
    }

    Column {
        id: bottom_group
        anchors.bottom: parent.bottom
        width: aButtonWidth

        BarButton {
            id: minor_overflow_bar_polygon
            objectName: "minor_overflow_bar_polygon"
            visible: false
            isOn: minor_overflow_bar.transformation === "polygon"
            iconName: "polygon"
            tooltip: cadTr(qsTr("Window polygon selection"))
            onClicked: {
                if (minor_overflow_bar.transformation !== "polygon") {
                    minor_overflow_bar.__previousTransformation = minor_overflow_bar.transformation
                    minor_overflow_bar.transformation = "polygon"
                }
            }
        }
        BarButton {
            id: minor_overflow_bar_rubberband
            objectName: "minor_overflow_bar_rubberband"
            isOn: minor_overflow_bar.transformation === "rubber-band"
            iconName: "rubberband"
            tooltip: cadTr(qsTr("Rubber-band selection"))
            onClicked: minor_overflow_bar.transformation = "rubber-band"
        }
        BarButton {
            id: minor_overflow_bar_rotate_orbit
            objectName: "minor_overflow_bar_rotate_orbit"
            isOn: minor_overflow_bar.transformation === "rotate_orbit"
            iconName: "overflow_rotate"
            tooltip: cadTr(qsTr("Orbit rotation by single touch"))
            onClicked: {
                if (minor_overflow_bar.myNavigateMode === KisoViewer.UiNavigateMode_Orbit) {
                    minor_overflow_bar.onOptionValueChanged(OptionIds.navigateMode, KisoViewer.UiNavigateMode_Orbit)
                }
                minor_overflow_bar.setVisOption(OptionIds.navigateMode, KisoViewer.UiNavigateMode_Orbit)
            }
        }
        BarButton {
            id: minor_overflow_bar_pan
            objectName: "minor_overflow_bar_pan"
            isOn: minor_overflow_bar.transformation === "pan"
            iconName: "overflow_pan"
            tooltip: cadTr(qsTr("Pan by single touch"))
            onClicked: {
                minor_overflow_bar.toOrbitNavigation()
                minor_overflow_bar.transformation = "pan"
            }
        }
        BarButton {
            id: minor_overflow_bar_zoom
            objectName: "minor_overflow_bar_zoom"
            isOn: minor_overflow_bar.transformation === "zoom"
            iconName: "overflow_zoom"
            tooltip: cadTr(qsTr("Zoom by single touch"))
            onClicked: {
                minor_overflow_bar.toOrbitNavigation()
                minor_overflow_bar.transformation = "zoom"
            }
        }
    }
}
