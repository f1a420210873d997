// Under every view: a notice and the links to the documents (and, signed in, the privacy settings).
pragma ComponentBehavior: Bound
import QtQuick
import "controls"

Column {
    id: footer

    required property string notice
    required property var links
    signal open(string page)

    spacing: 6

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: footer.notice
        wrapMode: Text.Wrap
        color: Theme.muted
        font.pixelSize: Theme.smallFontSize
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Repeater {
            model: footer.links

            LinkButton {
                required property var modelData
                text: modelData.label
                pixelSize: Theme.smallFontSize
                color: Theme.muted
                onClicked: footer.open(modelData.page)
            }
        }
    }
}
