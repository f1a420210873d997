// The history tab: "Loading…", the load's failure, an empty list's card, or the latest dictations.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Column {
    id: view

    required property Logic.HistoryScreen screen
    readonly property int display: screen.display

    spacing: 12

    Text {
        visible: view.display === Logic.HistoryScreen.Loading
        text: "Loading…"
        color: Theme.muted
        font.pixelSize: Theme.fontSize
    }

    MessageLine {
        width: parent.width
        visible: text.length > 0 && view.display !== Logic.HistoryScreen.Loading
        text: view.screen.message
        alert: view.display === Logic.HistoryScreen.Failed
    }

    Card {
        width: parent.width
        visible: view.display === Logic.HistoryScreen.Empty
        spacing: 6

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "No dictations yet"
            color: Theme.text
            font.pixelSize: 16
            font.weight: Font.Bold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Your recordings will show up here."
            wrapMode: Text.Wrap
            color: Theme.muted
            font.pixelSize: Theme.fontSize
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Repeater {
        model: view.screen.rows

        HistoryRow {
            required property Logic.HistoryRow modelData
            width: parent?.width ?? 0
            row: modelData
        }
    }
}
