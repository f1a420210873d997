// A labelled on/off switch. `toggled` asks for the new value; the owner decides what is shown.
// It stays enabled itself while `available` is false, so that its tooltip still hears the pointer.
import QtQuick

Item {
    id: toggle

    property string text
    property bool checked
    property bool available: true
    property string tooltip
    signal toggled(bool on)

    implicitWidth: row.implicitWidth
    implicitHeight: 28
    activeFocusOnTab: available

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.description: tooltip
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.focusable: true
    Accessible.onToggleAction: if (available) toggled(!checked)
    Accessible.onPressAction: if (available) toggled(!checked)

    // One press, one change: a held key's repeats would send a burst of them.
    Keys.onSpacePressed: event => { if (available && !event.isAutoRepeat) toggled(!checked) }

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        opacity: toggle.available ? 1 : 0.5

        Rectangle {
            id: track

            width: 36
            height: 20
            radius: 10
            color: toggle.checked ? Theme.accent : Theme.border

            Behavior on color {
                ColorAnimation { duration: Theme.transition }
            }

            Rectangle {
                width: 16
                height: 16
                radius: 8
                y: 2
                x: toggle.checked ? parent.width - width - 2 : 2
                color: "#ffffff"

                Behavior on x {
                    NumberAnimation { duration: Theme.transition }
                }
            }

            FocusRing {
                shown: toggle.activeFocus
                radius_: 10
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: toggle.text
            color: Theme.text
            font.pixelSize: 13
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: toggle.available
        cursorShape: Qt.PointingHandCursor
        onClicked: toggle.toggled(!toggle.checked)
    }

    HoverHandler {
        id: hover
    }

    Rectangle {
        visible: hover.hovered && toggle.tooltip.length > 0
        z: 10
        y: -height - 6
        width: tip.implicitWidth + 16
        height: tip.implicitHeight + 10
        radius: 6
        color: Theme.text

        Text {
            id: tip
            anchors.centerIn: parent
            text: toggle.tooltip
            color: Theme.surface
            font.pixelSize: Theme.smallFontSize
        }
    }
}
