// Where a tab's screen or the privacy settings page goes until it is built.
import QtQuick

Card {
    property alias title: heading.text

    Text {
        id: heading
        color: Theme.text
        font.pixelSize: 18
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
