// A short label that shows once the pointer has rested on its owner for a moment, as a tooltip
// does.
import QtQuick

Rectangle {
    id: tip

    property alias text: label.text
    property bool pointerOver: false
    property bool due: false

    onPointerOverChanged: due = false
    visible: pointerOver && due
    width: label.implicitWidth + 12
    height: label.implicitHeight + 6
    radius: 4
    color: Theme.text
    Accessible.ignored: true

    Timer {
        interval: 600
        running: tip.pointerOver && !tip.due
        onTriggered: tip.due = true
    }

    Text {
        id: label
        anchors.centerIn: parent
        color: Theme.background
        font.pixelSize: Theme.smallFontSize
    }
}
