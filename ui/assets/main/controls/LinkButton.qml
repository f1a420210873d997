// A button that looks like a link.
import QtQuick

Pressable {
    id: button

    property int pixelSize: Theme.fontSize
    property color color: Theme.accent

    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 8

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        color: button.color
        font.pixelSize: button.pixelSize
        font.underline: button.hovered || button.activeFocus
    }

    FocusRing {
        shown: button.activeFocus
        radius_: 4
    }
}
