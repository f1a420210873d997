// Plays or pauses a dictation's recording; its length under the symbol.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Pressable {
    id: button

    required property Logic.HistoryRow row

    width: 64
    text: row.playLabel
    Accessible.description: row.length
    enabled: !row.fetching
    onClicked: row.play()

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.surface
        border.color: button.hovered || button.row.playing ? Theme.accent : Theme.border
    }

    Column {
        anchors.centerIn: parent
        spacing: 2

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: button.row.playSymbol
            color: Theme.accent
            font.pixelSize: 18
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            text: button.row.length
            color: Theme.muted
            font.pixelSize: Theme.smallFontSize
        }
    }

    FocusRing {
        shown: button.activeFocus
    }
}
