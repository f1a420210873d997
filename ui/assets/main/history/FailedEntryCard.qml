// A failed dictation's card: its badge and what went wrong, then its meta line; it copies nothing.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Rectangle {
    id: card

    required property Logic.HistoryRow row
    readonly property int padding: 14

    implicitHeight: content.implicitHeight + 2 * padding
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.border

    Column {
        id: content

        x: card.padding
        y: card.padding
        width: parent.width - 2 * card.padding
        spacing: 6

        Row {
            width: parent.width
            spacing: 8

            Rectangle {
                id: badgeBox
                anchors.verticalCenter: parent.verticalCenter
                width: badge.implicitWidth + 12
                height: badge.implicitHeight + 4
                radius: 6
                color: Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.15)

                Text {
                    id: badge
                    anchors.centerIn: parent
                    text: card.row.badge
                    color: Theme.danger
                    font.pixelSize: Theme.smallFontSize
                    font.weight: Font.DemiBold
                }
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - badgeBox.width - parent.spacing
                text: card.row.failureText
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: Theme.fontSize
            }
        }

        Text {
            width: parent.width
            text: card.row.meta
            wrapMode: Text.Wrap
            color: Theme.muted
            font.pixelSize: Theme.smallFontSize
        }
    }
}
