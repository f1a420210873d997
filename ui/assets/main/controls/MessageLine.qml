// A message: an alert (danger tint) or a notice (accent tint), reported by screen readers as an
// alert or a status line.
import QtQuick

Rectangle {
    id: line

    property string text
    property bool alert: true
    readonly property color tint: alert ? Theme.danger : Theme.accent

    visible: text.length > 0
    implicitHeight: message.implicitHeight + 16
    radius: 8
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.4)

    Accessible.role: alert ? Accessible.AlertMessage : Accessible.StatusBar
    Accessible.name: text

    Text {
        id: message
        anchors.fill: parent
        anchors.margins: 8
        text: line.text
        wrapMode: Text.Wrap
        color: line.tint
        font.pixelSize: 13
    }
}
