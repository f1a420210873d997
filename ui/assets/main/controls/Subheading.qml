// The title of a part of a card.
import QtQuick

Text {
    width: parent.width
    wrapMode: Text.Wrap
    color: Theme.text
    font.pixelSize: 16
    font.weight: Font.DemiBold
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
