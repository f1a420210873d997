// The signed-in view's top line: the brand and "Sign out".
import QtQuick
import "controls"

Item {
    id: header

    signal signOut

    implicitHeight: 40

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "../icons/parlora.svg"
            sourceSize.width: 32
            sourceSize.height: 32
            Accessible.ignored: true
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Parlora"
            color: Theme.text
            font.pixelSize: 20
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    LinkButton {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: "Sign out"
        onClicked: header.signOut()
    }
}
