// A labelled on/off switch, announced as a check box with its state.
import QtQuick

Pressable {
    id: toggle

    property bool checked: false

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(track.height, caption.implicitHeight)
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: if (enabled) clicked()

    Row {
        id: row
        spacing: 10

        Rectangle {
            id: track
            width: 40
            height: 22
            radius: height / 2
            color: toggle.checked ? Theme.accent : Theme.border

            Rectangle {
                width: 18
                height: 18
                radius: 9
                y: 2
                x: toggle.checked ? parent.width - width - 2 : 2
                color: Theme.textOnAccent
                Behavior on x {
                    NumberAnimation { duration: Theme.transition }
                }
            }

            FocusRing {
                shown: toggle.activeFocus
                radius_: track.radius
            }
        }

        Text {
            id: caption
            anchors.verticalCenter: track.verticalCenter
            text: toggle.text
            color: Theme.text
            font.pixelSize: Theme.fontSize
            font.weight: Font.DemiBold
        }
    }
}
