// A short explanation in the muted colour.
import QtQuick

Text {
    width: parent.width
    wrapMode: Text.Wrap
    color: Theme.muted
    font.pixelSize: 13
    lineHeight: 1.3
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
