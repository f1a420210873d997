// The pill window's page: one capsule with a microphone and the dictation's status, on a
// transparent background so that only the capsule shows.
import QtQuick

Item {
    id: pill

    // Set by the dictation controller.
    property string status

    readonly property bool dark: system.window.hslLightness < 0.5

    // The status is shown whole: the first of these layouts that holds it, from one line at the
    // normal size to three lines of a smaller type for the longest errors.
    readonly property var layouts: [
        { pixelSize: 13, lines: 1 },
        { pixelSize: 12, lines: 2 },
        { pixelSize: 11, lines: 2 },
        { pixelSize: 11, lines: 3 },
        { pixelSize: 10, lines: 3 }
    ]

    function fitStatus() {
        for (const layout of layouts) {
            statusText.font.pixelSize = layout.pixelSize;
            if (statusText.lineCount <= layout.lines && !statusText.truncated)
                return;
        }
    }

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
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 8

            Image {
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                source: pill.dark ? "icons/microphone-dark.svg" : "icons/microphone-light.svg"
                sourceSize.width: 36
                sourceSize.height: 36
            }

            Text {
                id: statusText
                objectName: "statusText"
                width: parent.width - 18 - parent.spacing
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: pill.status
                color: pill.dark ? "#f9fafb" : "#111827"
                wrapMode: Text.WordWrap
                // Only a text longer than any the pill is given (a server's own message) is cut.
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 13

                onTextChanged: pill.fitStatus()
            }
        }
    }
}
