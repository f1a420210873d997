// A dictation's card: its text and meta line; pressing it copies the text.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Pressable {
    id: card

    required property Logic.HistoryRow row
    readonly property int padding: 14

    text: row.text
    implicitHeight: content.implicitHeight + 2 * padding
    // The meta line reaches a screen reader too, before what pressing does.
    Accessible.description: row.meta + ". Copy"
    onClicked: row.copy()

    Rectangle {
        id: face

        width: parent.width
        height: parent.height
        y: card.hovered ? -2 : 0
        radius: Theme.radius
        color: Theme.surface
        border.color: card.hovered ? Theme.accent : Theme.border

        Behavior on y {
            NumberAnimation { duration: Theme.transition }
        }

        Column {
            id: content

            x: card.padding
            y: card.padding
            width: parent.width - 2 * card.padding
            spacing: 6

            // Aligned by the direction of its own text.
            Text {
                width: parent.width
                text: card.row.text
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: Theme.fontSize
            }

            Text {
                width: parent.width
                text: card.row.meta
                wrapMode: Text.Wrap
                color: Theme.muted
                font.pixelSize: Theme.smallFontSize
            }
        }

        // On the card's top edge, clear of the text whichever way it runs.
        Rectangle {
            anchors.right: parent.right
            anchors.rightMargin: card.padding
            y: -height / 2
            width: hint.implicitWidth + 12
            height: hint.implicitHeight + 4
            radius: height / 2
            visible: card.hovered || card.activeFocus
            color: Theme.surface
            border.color: Theme.border
            Accessible.ignored: true

            Text {
                id: hint
                anchors.centerIn: parent
                text: "Click to copy"
                color: Theme.muted
                font.pixelSize: 11
                Accessible.ignored: true
            }
        }

        Tip {
            anchors.bottom: parent.top
            anchors.bottomMargin: 6
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Copy"
            pointerOver: card.hovered
        }
    }

    FocusRing {
        shown: card.activeFocus
    }
}
