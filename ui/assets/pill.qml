// The pill window's page: a capsule with a microphone and the dictation's status, on a
// transparent background so that only the capsule shows.
import QtQuick

Item {
    id: pill

    // Set by the dictation controller.
    property string status

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "#e61c1c22"
        border.color: "#33ffffff"
        border.width: 1

        Row {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 18
            spacing: 10

            Rectangle {
                width: 32
                height: 32
                radius: 16
                color: "#e11d48"

                Image {
                    anchors.centerIn: parent
                    source: "icons/microphone.svg"
                    sourceSize: Qt.size(20, 20)
                }
            }

            Text {
                width: parent.width - 42
                anchors.verticalCenter: parent.verticalCenter
                text: pill.status
                color: "#ffffff"
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: pill.status
            }
        }
    }
}
