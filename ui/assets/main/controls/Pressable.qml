// What every button shares: pointer and keyboard activation, focus by Tab, the accessible button.
import QtQuick

Item {
    id: control

    property string text
    readonly property bool hovered: pointer.containsMouse
    readonly property bool down: pointer.pressed
    signal clicked

    activeFocusOnTab: enabled
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: if (enabled) clicked()

    // One press, one action: a held key's repeats do nothing.
    Keys.onReturnPressed: event => { if (enabled && !event.isAutoRepeat) clicked() }
    Keys.onEnterPressed: event => { if (enabled && !event.isAutoRepeat) clicked() }
    Keys.onSpacePressed: event => { if (enabled && !event.isAutoRepeat) clicked() }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        // The keyboard goes on from what the pointer pressed, and the focus ring shows there.
        onPressed: control.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: control.clicked()
    }
}
