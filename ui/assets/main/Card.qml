// A raised panel on the window's background.
import QtQuick

Rectangle {
    default property alias content: column.data
    property int padding: 24
    property alias spacing: column.spacing

    implicitHeight: column.implicitHeight + 2 * padding
    radius: 16
    color: Theme.surface
    border.color: Theme.border

    Column {
        id: column
        x: parent.padding
        y: parent.padding
        width: parent.width - 2 * parent.padding
        spacing: 12
    }
}
