// Shown around a control while it has the keyboard focus.
import QtQuick

Rectangle {
    property bool shown: false
    property real radius_: Theme.radius

    anchors.fill: parent
    anchors.margins: -3
    radius: radius_ + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: shown
}
