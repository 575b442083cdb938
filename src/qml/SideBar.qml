import QtQuick 2.6

// The side menu below the tool bar; hidden.
Rectangle {
    id: side_bar_root
    visible: false
    width: dp(250)
    color: aDarkColor
}
