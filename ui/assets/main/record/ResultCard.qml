// The last transcription: its text with words, language and a Copy button, or the note that
// nothing was heard.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Card {
    id: view

    required property Logic.ResultCard card
    readonly property bool empty: card.text.length === 0

    visible: card.shown
    spacing: 12
    Accessible.role: Accessible.Grouping
    Accessible.name: "Result"

    Text {
        width: parent.width
        visible: view.empty
        text: "No speech detected."
        color: Theme.muted
        font.pixelSize: Theme.fontSize
    }

    Rectangle {
        width: parent.width
        visible: !view.empty
        // Six rows of text.
        height: 6 * metrics.height + 20
        radius: 8
        color: Theme.field
        border.color: Theme.border

        FontMetrics {
            id: metrics
            font.pixelSize: 15
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 10
            clip: true
            contentHeight: text.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            TextEdit {
                id: text
                width: scroller.width
                text: view.card.text
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                // No alignment set: the text's own direction decides (right to left for Arabic).
                color: Theme.text
                selectionColor: Theme.accent
                selectedTextColor: Theme.textOnAccent
                font.pixelSize: 15
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: "Transcribed text"
                Accessible.readOnly: true
            }
        }
    }

    Rectangle {
        width: parent.width
        height: 1
        visible: !view.empty
        color: Theme.border
    }

    Item {
        width: parent.width
        height: copy.height
        visible: !view.empty

        Text {
            anchors.left: parent.left
            anchors.right: copy.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: view.card.details
            color: Theme.muted
            font.pixelSize: Theme.smallFontSize
            elide: Text.ElideRight
        }

        Pressable {
            id: copy

            anchors.right: parent.right
            width: content.implicitWidth + 28
            height: 32
            text: view.card.copyLabel
            onClicked: view.card.copy()

            GradientFill {
                radius: 8
                opacity: copy.down ? 0.85 : copy.hovered ? 0.93 : 1
            }

            Row {
                id: content
                anchors.centerIn: parent
                spacing: 6

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: "../../icons/copy-on-accent.svg"
                    sourceSize.width: 14
                    sourceSize.height: 14
                    Accessible.ignored: true
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: copy.text
                    color: Theme.textOnAccent
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }

            FocusRing {
                shown: copy.activeFocus
                radius_: 8
            }
        }
    }
}
