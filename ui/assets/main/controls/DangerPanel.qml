// A confirmation before something is deleted: a card with a danger-coloured border, announced as a
// dialog labelled with its title; the buttons and any field go inside.
import QtQuick

Rectangle {
    id: panel

    property alias title: heading.text
    property alias body: bodyText.text
    default property alias content: column.data

    implicitHeight: column.implicitHeight + 32
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.danger
    border.width: 2
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    // Positioners place a newly shown panel only at the next frame; placed at once, the page can
    // scroll the item taking the focus into sight.
    function focusInSight(item) {
        for (let above = item.parent; above; above = above.parent) {
            if (typeof above.forceLayout === "function")
                above.forceLayout()
        }
        item.forceActiveFocus()
    }

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        Text {
            id: heading
            width: parent.width
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontSize + 1
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            id: bodyText
            width: parent.width
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontSize
            lineHeight: 1.3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
