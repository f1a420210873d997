// The privacy settings page: saving recordings, what is stored, and deleting data or the account.
pragma ComponentBehavior: Bound
import QtQuick
import Parlora.Main as Logic
import "../controls"

Card {
    id: view

    required property Logic.PrivacySettingsScreen screen

    spacing: 14

    Text {
        text: "Privacy Settings"
        color: Theme.text
        font.pixelSize: 20
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Column {
        width: parent.width
        spacing: 6

        Toggle {
            text: "Save recordings"
            checked: view.screen.saveRecordings
            onToggled: on => view.screen.saveRecordings = on
        }

        Note {
            text: "Recordings are saved to improve accuracy. Turn off anytime."
        }
    }

    Subheading {
        text: "What we store"
    }

    Column {
        width: parent.width
        spacing: 6
        Accessible.role: Accessible.List
        Accessible.name: "What we store"

        Repeater {
            model: [
                "Your audio goes to Groq to be transcribed; text in other languages is cleaned up by Google's Gemini (or Groq as a backup).",
                "If Save recordings is on, each recording is playable for 30 days, archived afterwards and deleted after 365 days.",
                "Your history stays until you delete it. Your dictionary and settings stay with your account.",
                "Everything is stored on Google Cloud in the United States. We never sell your data or use it for ads."
            ]

            Row {
                required property string modelData
                width: parent.width
                spacing: 8
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData

                Text {
                    text: "•"
                    color: Theme.muted
                    font.pixelSize: Theme.fontSize
                    Accessible.ignored: true
                }

                Text {
                    width: parent.width - 16
                    text: parent.modelData
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font.pixelSize: Theme.fontSize
                    lineHeight: 1.3
                    Accessible.ignored: true
                }
            }
        }
    }

    LinkButton {
        x: -4
        text: "Read the full Privacy Policy"
        onClicked: view.screen.openPrivacyPolicy()
    }

    Subheading {
        text: "Delete your data"
    }

    Text {
        width: parent.width
        visible: text.length > 0 && !view.screen.messageIsError
        text: view.screen.message
        wrapMode: Text.Wrap
        color: Theme.muted
        font.pixelSize: Theme.fontSize
        Accessible.role: Accessible.StatusBar
        Accessible.name: text
    }

    MessageLine {
        width: parent.width
        text: view.screen.messageIsError ? view.screen.message : ""
        alert: true
    }

    Flow {
        width: parent.width
        spacing: 10

        Repeater {
            model: view.screen.dataButtons

            DangerButton {
                required property var modelData
                text: modelData.label
                enabled: view.screen.busy === Logic.PrivacySettingsScreen.None
                onClicked: view.screen.openConfirmation(modelData.kind)
            }
        }
    }

    DangerPanel {
        width: parent.width
        visible: view.screen.confirmation !== Logic.PrivacySettingsScreen.None
        title: view.screen.confirmationTitle
        body: view.screen.confirmationBody
        // The safe choice takes the keyboard first.
        onVisibleChanged: if (visible) focusInSight(cancelDeletion)

        Row {
            spacing: 10

            OutlineButton {
                id: cancelDeletion
                text: "Cancel"
                onClicked: view.screen.closeConfirmation()
            }

            DangerButton {
                text: "Delete"
                enabled: view.screen.busy === Logic.PrivacySettingsScreen.None
                onClicked: view.screen.confirmDeletion()
            }
        }
    }

    Subheading {
        text: "Delete your account"
    }

    Note {
        text: "Deletes your account and everything in it: recordings, history, dictionary, settings and word count."
    }

    DangerButton {
        text: view.screen.accountButtonLabel
        enabled: view.screen.busy === Logic.PrivacySettingsScreen.None
        onClicked: view.screen.openAccountForm()
    }

    DangerPanel {
        width: parent.width
        visible: view.screen.accountFormOpen
        title: view.screen.accountTitle
        body: view.screen.accountBody
        onVisibleChanged: if (visible) focusInSight(confirmation.input)

        InputField {
            id: confirmation
            width: parent.width
            label: "Type DELETE to confirm"
            text: view.screen.typedConfirmation
            inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            onEdited: view.screen.typedConfirmation = text
            onAccepted: view.screen.deleteAccount()
        }

        Row {
            spacing: 10

            OutlineButton {
                text: "Cancel"
                onClicked: view.screen.closeAccountForm()
            }

            DangerButton {
                text: "Delete account"
                enabled: view.screen.canDeleteAccount
                onClicked: view.screen.deleteAccount()
            }
        }
    }
}
