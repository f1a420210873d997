// "Not sent yet": the clips kept after a failed transcription, each with its length, when it was
// recorded and a "Send again" button that shows while it is sending.
pragma ComponentBehavior: Bound
import QtQuick
import Parlora.Main as Logic
import "../controls"

Card {
    id: view

    required property Logic.KeptClipsCard card

    visible: card.shown
    spacing: 12
    Accessible.role: Accessible.Grouping
    Accessible.name: "Not sent yet"

    Subheading {
        text: "Not sent yet"
    }

    Text {
        width: parent.width
        text: "These recordings couldn't be transcribed. They're kept for 7 days on this computer."
        color: Theme.muted
        font.pixelSize: Theme.smallFontSize
        wrapMode: Text.Wrap
    }

    Repeater {
        model: view.card.clips

        Item {
            id: row

            required property var modelData
            required property int index

            width: parent.width
            height: Math.max(send.height, details.implicitHeight)

            Rectangle {
                visible: row.index > 0
                anchors.bottom: parent.top
                anchors.bottomMargin: 6
                width: parent.width
                height: 1
                color: Theme.border
            }

            Column {
                id: details

                anchors.left: parent.left
                anchors.right: send.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Text {
                    width: parent.width
                    text: row.modelData.length
                    color: Theme.text
                    font.pixelSize: Theme.fontSize
                    font.weight: Font.DemiBold
                }

                Text {
                    width: parent.width
                    text: row.modelData.recordedAt
                    color: Theme.muted
                    font.pixelSize: Theme.smallFontSize
                    elide: Text.ElideRight
                }
            }

            OutlineButton {
                id: send

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: Math.max(sizer.implicitWidth, busyLabel.implicitWidth + 28) + 32
                enabled: !row.modelData.busy
                text: row.modelData.busy ? "Sending\u2026" : "Send again"
                Accessible.name: row.modelData.busy
                    ? "Sending the " + row.modelData.length + " recording"
                    : "Send again the " + row.modelData.length + " recording from " + row.modelData.recordedAt
                onClicked: view.card.sendAgain(row.modelData.id)

                // The widest label decides the width, so the button keeps its size while busy.
                Text {
                    id: sizer
                    visible: false
                    text: "Send again"
                    font.pixelSize: Theme.fontSize
                }

                Text {
                    id: busyLabel
                    visible: false
                    text: "Sending\u2026"
                    font.pixelSize: Theme.fontSize
                }

                Item {
                    visible: row.modelData.busy
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14

                    Spinner {
                        anchors.centerIn: parent
                        scale: parent.width / width
                        color: Theme.accent
                    }
                }
            }
        }
    }
}
