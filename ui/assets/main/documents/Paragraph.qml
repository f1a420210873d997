// Running text of a document.
import QtQuick
import "../controls"

Text {
    width: parent.width
    wrapMode: Text.Wrap
    color: Theme.text
    font.pixelSize: Theme.fontSize
    lineHeight: 1.35
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
