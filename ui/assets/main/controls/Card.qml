// A raised panel on the window's background.
import QtQuick

Rectangle {
    id: card

    default property alias content: column.data
    property int padding: 24
    property alias spacing: column.spacing

    implicitHeight: column.implicitHeight + 2 * padding
    radius: 16
    color: Theme.surface
    border.color: Theme.border

    Column {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 12
    }
}
