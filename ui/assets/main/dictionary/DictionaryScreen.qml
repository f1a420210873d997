// The dictionary tab: the user's terms in one editor, one per line, and "Save".
import QtQuick
import Parlora.Main as Logic
import "../controls"

Card {
    id: view

    required property Logic.DictionaryScreen screen
    readonly property int rows: 10

    Note {
        text: "One word or phrase per line — names, product terms, jargon. Parlora spells these exactly as written."
    }

    Rectangle {
        width: parent.width
        height: metrics.height * view.rows + 24
        radius: 8
        color: Theme.field
        border.width: editor.activeFocus ? 2 : 1
        border.color: editor.activeFocus ? Theme.accent : Theme.border
        opacity: editor.enabled ? 1 : 0.6

        FontMetrics {
            id: metrics
            font: editor.font
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 12
            contentWidth: width
            contentHeight: editor.contentHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            function keepInSight(cursor) {
                if (cursor.y < contentY)
                    contentY = cursor.y
                else if (cursor.y + cursor.height > contentY + height)
                    contentY = cursor.y + cursor.height - height
            }

            TextEdit {
                id: editor
                width: scroller.width
                height: Math.max(scroller.height, contentHeight)
                text: view.screen.text
                enabled: view.screen.loaded
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: Theme.text
                selectionColor: Theme.accent
                selectedTextColor: Theme.textOnAccent
                font.pixelSize: 15
                selectByMouse: true
                activeFocusOnTab: true
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                Accessible.role: Accessible.EditableText
                Accessible.name: "Dictionary, one word or phrase per line"
                Accessible.multiLine: true
                onTextChanged: if (text !== view.screen.text) view.screen.text = text
                onCursorRectangleChanged: scroller.keepInSight(cursorRectangle)
                // Tab moves on, as in every other field, instead of typing a tab.
                Keys.onTabPressed: nextItemInFocusChain().forceActiveFocus()
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus()

                Text {
                    visible: editor.length === 0
                    text: "Kubernetes\nPostgreSQL"
                    color: Theme.muted
                    font: editor.font
                    Accessible.ignored: true
                }
            }
        }
    }

    PrimaryButton {
        width: 160
        text: view.screen.saveLabel
        enabled: view.screen.canSave
        onClicked: view.screen.save()
    }

    MessageLine {
        width: parent.width
        text: view.screen.message
        alert: false
    }
}
