// A labelled one-line field with an inline hint under it, shown when the form refuses the text.
import QtQuick

Column {
    id: field

    property alias label: caption.text
    property alias text: input.text
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property string hint
    readonly property alias input: input
    signal edited
    signal accepted

    spacing: 6

    Text {
        id: caption
        color: Theme.text
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    Rectangle {
        width: parent.width
        height: 40
        radius: 8
        color: Theme.field
        border.width: input.activeFocus ? 2 : 1
        border.color: field.hint ? Theme.danger : input.activeFocus ? Theme.accent : Theme.border

        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            color: Theme.text
            selectionColor: Theme.accent
            selectedTextColor: Theme.textOnAccent
            font.pixelSize: 15
            activeFocusOnTab: true
            selectByMouse: true
            passwordCharacter: "•"
            Accessible.name: field.label
            Accessible.description: field.hint
            onTextEdited: field.edited()
            onAccepted: field.accepted()
        }
    }

    Text {
        width: parent.width
        visible: field.hint.length > 0
        text: field.hint
        wrapMode: Text.Wrap
        color: Theme.danger
        font.pixelSize: Theme.smallFontSize
    }
}
