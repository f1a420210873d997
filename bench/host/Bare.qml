import QtQuick

Rectangle {
    color: "white"

    Text {
        anchors.centerIn: parent
        text: "Bare"
        font.pixelSize: 32
    }
}
