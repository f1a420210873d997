// A button for an action that destroys data.
import QtQuick

Pressable {
    id: button

    implicitWidth: label.implicitWidth + 32
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.danger
        opacity: button.down ? 0.85 : button.hovered ? 0.93 : 1
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        // The dark appearance's lighter danger colour needs dark text to stay readable.
        color: Theme.dark ? Theme.background : Theme.textOnAccent
        font.pixelSize: Theme.fontSize
        font.weight: Font.DemiBold
    }

    FocusRing {
        shown: button.activeFocus
        radius_: 10
    }
}
