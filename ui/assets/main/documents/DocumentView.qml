// A document page: "← Back", the title, its date, the intro and the sections.
pragma ComponentBehavior: Bound
import QtQuick
import Parlora.Main as Logic
import "../controls"

Column {
    id: view

    required property Logic.MainShell shell
    readonly property Logic.DocumentView document: shell.documentView

    spacing: 12

    // The keyboard starts where the user most likely goes next: back.
    Component.onCompleted: back.forceActiveFocus()

    LinkButton {
        id: back
        text: "← Back"
        onClicked: view.shell.showPage("")
    }

    Text {
        width: parent.width
        text: view.document.title
        wrapMode: Text.Wrap
        color: Theme.text
        font.pixelSize: 26
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        text: view.document.updated
        color: Theme.muted
        font.pixelSize: Theme.smallFontSize
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Paragraph {
        text: view.document.intro
    }

    Repeater {
        model: view.document.sections

        Column {
            id: section

            required property var modelData

            width: parent?.width ?? 0
            spacing: 8
            topPadding: 8

            Text {
                width: parent.width
                text: section.modelData.heading
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Repeater {
                model: section.modelData.paragraphs
                Paragraph {
                    required property string modelData
                    text: modelData
                }
            }

            Repeater {
                model: section.modelData.bullets
                Paragraph {
                    required property string modelData
                    leftPadding: 18
                    text: modelData

                    Text {
                        x: 4
                        text: "•"
                        Accessible.ignored: true
                        color: Theme.muted
                        font.pixelSize: Theme.fontSize
                    }
                }
            }

            LinkButton {
                visible: section.modelData.linkPage.length > 0
                text: section.modelData.linkLabel
                onClicked: view.shell.showPage(section.modelData.linkPage)
            }
        }
    }
}
