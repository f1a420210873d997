// A full-width call to action on the brand gradient.
import QtQuick

Pressable {
    id: button

    property int fontSize: 15

    implicitHeight: 44

    GradientFill {
        opacity: button.down ? 0.85 : button.hovered ? 0.93 : 1
    }

    Text {
        anchors.centerIn: parent
        text: button.text
        color: Theme.textOnAccent
        font.pixelSize: button.fontSize
        font.weight: Font.DemiBold
    }

    FocusRing {
        shown: button.activeFocus
    }
}
