// The main window's page: for now the product's welcome, until its screens join.
import QtQuick

Rectangle {
    color: system.window

    SystemPalette {
        id: system
        colorGroup: SystemPalette.Active
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 16

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "icons/parlora.svg"
            sourceSize: Qt.size(96, 96)
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Qt.application.name
            color: system.windowText
            font.pixelSize: 32
            font.bold: true
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Speak anywhere, and your words are typed where you work."
            color: system.windowText
            opacity: 0.7
            font.pixelSize: 15
        }
    }
}
