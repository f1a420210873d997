// A quiet button beside a call to action, such as "Cancel".
import QtQuick

Pressable {
    id: button

    implicitWidth: label.implicitWidth + 32
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: button.hovered ? Theme.background : Theme.surface
        border.color: Theme.border
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        color: Theme.text
        font.pixelSize: Theme.fontSize
    }

    FocusRing {
        shown: button.activeFocus
        radius_: 10
    }
}
