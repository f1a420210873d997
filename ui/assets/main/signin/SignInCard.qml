// The signed-out view's card: sign in or create an account with one form.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Column {
    id: view

    required property Logic.MainShell shell
    // The shell goes first when the program ends.
    readonly property Logic.SignInCard card: shell ? shell.signInCard : null

    spacing: 16

    function focusField(field: int) {
        (field === Logic.SignInCard.Password ? password : email).input.forceActiveFocus()
    }

    Component.onCompleted: email.input.forceActiveFocus()

    Connections {
        target: view.card
        function onChanged() {
            if (view.card.hintField !== Logic.SignInCard.None)
                view.focusField(view.card.hintField)
        }
    }

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        source: "../../icons/parlora.svg"
        sourceSize.width: 48
        sourceSize.height: 48
        Accessible.ignored: true
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "Parlora"
        color: Theme.text
        font.pixelSize: 28
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "Speak naturally. Get polished text."
        color: Theme.muted
        font.pixelSize: 15
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Card {
        width: parent.width
        spacing: 14
        Accessible.role: Accessible.Form
        Accessible.name: view.card.submitLabel

        InputField {
            id: email
            width: parent.width
            label: "Email"
            text: view.card.email
            hint: view.card.hintField === Logic.SignInCard.Email ? view.card.hint : ""
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onEdited: view.card.email = text
            onAccepted: view.card.submit()
        }

        InputField {
            id: password
            width: parent.width
            label: "Password"
            text: view.card.password
            echoMode: TextInput.Password
            hint: view.card.hintField === Logic.SignInCard.Password ? view.card.hint : ""
            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            onEdited: view.card.password = text
            onAccepted: view.card.submit()
        }

        MessageLine {
            width: parent.width
            text: view.card.error
            alert: true
        }

        PrimaryButton {
            width: parent.width
            text: view.card.submitLabel
            enabled: !view.card.busy
            onClicked: view.card.submit()
        }
    }

    LinkButton {
        anchors.horizontalCenter: parent.horizontalCenter
        text: view.card.switchLabel
        onClicked: view.card.switchMode()
    }
}
