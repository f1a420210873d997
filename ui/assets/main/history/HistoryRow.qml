// One dictation: its card, its recording's play button at the side, and playback's failure under
// them.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Column {
    id: entry

    required property Logic.HistoryRow row
    readonly property int gap: 8

    spacing: 6
    // Keeps the card's tip above the rows after it.
    z: copyCard.hovered ? 1 : 0

    Row {
        width: parent.width
        spacing: entry.gap

        EntryCard {
            id: copyCard
            visible: !entry.row.failed
            width: parent.width - (play.visible ? play.width + entry.gap : 0)
            row: entry.row
        }

        FailedEntryCard {
            id: failedCard
            visible: entry.row.failed
            width: copyCard.width
            row: entry.row
        }

        PlayButton {
            id: play
            visible: entry.row.hasAudio
            height: entry.row.failed ? failedCard.height : copyCard.height
            row: entry.row
        }
    }

    MessageLine {
        width: parent.width
        text: entry.row.error
        alert: true
    }
}
