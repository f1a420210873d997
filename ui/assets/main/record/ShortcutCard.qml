// The desktop shortcut settings: the global shortcut and launch at login.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Card {
    id: view

    required property Logic.ShortcutCard card

    spacing: 12
    Accessible.role: Accessible.Grouping
    Accessible.name: "Shortcut settings"

    OptionList {
        width: parent.width
        label: "Shortcut"
        options: view.card.options
        value: view.card.shortcut
        onChosen: value => view.card.choose(value)
    }

    MessageLine {
        width: parent.width
        text: view.card.refusal
    }

    Text {
        width: parent.width
        visible: view.card.desktopTrigger !== ""
        text: "Your desktop runs it with " + view.card.desktopTrigger + "."
        color: Theme.text
        font.pixelSize: Theme.smallFontSize
        wrapMode: Text.Wrap
    }

    Text {
        width: parent.width
        text: "Press the shortcut in any app to dictate there."
        color: Theme.muted
        font.pixelSize: Theme.smallFontSize
        wrapMode: Text.Wrap
    }

    Toggle {
        text: "Start Parlora when I sign in"
        checked: view.card.launchAtLogin
        onToggled: on => view.card.setLaunchAtLogin(on)
    }
}
