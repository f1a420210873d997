// The pill window's page: one capsule with a microphone and the dictation's status, on a
// transparent background so that only the capsule shows.
import QtQuick

Item {
    id: pill

    // Set by the dictation controller.
    property string status

    readonly property bool dark: system.window.hslLightness < 0.5

    SystemPalette {
        id: system
    }

    Rectangle {
        anchors.fill: parent
        radius: 28
        color: pill.dark ? "#eb111827" : "#f2ffffff"

        Accessible.role: Accessible.StatusBar
        Accessible.name: pill.status

        Row {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 8

            Image {
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                source: pill.dark ? "icons/microphone-dark.svg" : "icons/microphone-light.svg"
                sourceSize: Qt.size(36, 36)
            }

            Text {
                objectName: "statusText"
                width: parent.width - 18 - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: pill.status
                color: pill.dark ? "#f9fafb" : "#111827"
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13
            }
        }
    }
}
