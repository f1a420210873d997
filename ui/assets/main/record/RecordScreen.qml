// The record screen: usage meter, talk button, message, dictation controls, shortcut settings and
// the last result, then the clips not sent yet.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Column {
    id: view

    required property Logic.RecordScreen screen

    spacing: 16

    UsageMeter {
        width: parent.width
        meter: view.screen.meter
    }

    TalkButton {
        anchors.horizontalCenter: parent.horizontalCenter
        screen: view.screen
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "Hold to talk, or tap once to start and again to stop."
        color: Theme.muted
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MessageLine {
        width: parent.width
        text: view.screen.message
    }

    ControlsCard {
        width: parent.width
        card: view.screen.controls
    }

    ShortcutCard {
        width: parent.width
        card: view.screen.shortcuts
    }

    ResultCard {
        width: parent.width
        card: view.screen.result
    }

    KeptClipsCard {
        width: parent.width
        card: view.screen.kept
    }
}
