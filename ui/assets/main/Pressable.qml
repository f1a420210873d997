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

    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    Keys.onSpacePressed: if (enabled) clicked()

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
