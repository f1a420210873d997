// The notice of a pending update, with the button that installs it and restarts. Takes no room
// while no update is pending.
import QtQuick
import Parlora.Main as Logic
import "controls"

Rectangle {
    id: banner

    required property Logic.UpdateBanner model
    readonly property bool shown: model !== null && model.shown

    visible: shown
    implicitHeight: shown ? Math.max(sentence.implicitHeight, restart.implicitHeight) + 20 : 0
    radius: 10
    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)

    Accessible.role: Accessible.StatusBar
    Accessible.name: shown ? model.sentence : ""

    Text {
        id: sentence
        anchors.left: parent.left
        anchors.right: restart.left
        anchors.margins: 12
        anchors.verticalCenter: parent.verticalCenter
        text: banner.shown ? banner.model.sentence : ""
        wrapMode: Text.Wrap
        color: Theme.text
        font.pixelSize: 13
        Accessible.ignored: true
    }

    PrimaryButton {
        id: restart
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: 30
        width: label.advanceWidth + 24
        fontSize: 13
        text: banner.shown ? banner.model.buttonText : ""
        enabled: banner.shown && !banner.model.installing
        onClicked: banner.model.install()

        TextMetrics {
            id: label
            text: restart.text
            font.pixelSize: restart.fontSize
            font.weight: Font.DemiBold
        }
    }
}
