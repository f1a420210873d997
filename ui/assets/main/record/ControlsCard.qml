// The dictation options: tone, language and the switches.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Card {
    id: view

    required property Logic.ControlsCard card

    spacing: 14
    Accessible.role: Accessible.Grouping
    Accessible.name: "Dictation options"

    Row {
        width: parent.width
        spacing: 12

        OptionList {
            width: (parent.width - parent.spacing) / 2
            label: "Tone"
            options: Array.from(view.card.tones, tone => ({ value: tone, label: tone }))
            value: view.card.tone
            onChosen: value => view.card.chooseTone(value)
        }

        OptionList {
            width: (parent.width - parent.spacing) / 2
            label: "Language"
            enabled: view.card.languageEnabled
            options: view.card.languages
            value: view.card.language
            onChosen: value => view.card.chooseLanguage(value)
        }
    }

    OptionList {
        width: parent.width
        label: "Microphone"
        options: view.card.microphones
        value: view.card.microphone
        fallbackText: "Chosen microphone (not connected)"
        onChosen: value => view.card.chooseMicrophone(value)
    }

    Flow {
        width: parent.width
        spacing: 16

        Toggle {
            text: "Auto-copy"
            checked: view.card.autoCopy
            onToggled: on => view.card.setAutoCopy(on)
        }

        Toggle {
            text: "Translate to English"
            checked: view.card.translate
            available: view.card.translationAvailable
            tooltip: available ? "" : "Translation isn't available on this server"
            onToggled: on => view.card.setTranslate(on)
        }

        Toggle {
            text: "Save recordings"
            checked: view.card.saveRecordings
            onToggled: on => view.card.setSaveRecordings(on)
        }

        Toggle {
            text: "Play sounds"
            checked: view.card.playSounds
            onToggled: on => view.card.setPlaySounds(on)
        }
    }

    Text {
        width: parent.width
        text: "Recordings are saved to improve accuracy. Turn off anytime."
        color: Theme.muted
        font.pixelSize: Theme.smallFontSize
        wrapMode: Text.Wrap
    }
}
