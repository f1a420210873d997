// A labelled list of options showing the chosen one; opens in place below itself. Each option:
// {value, label}. Up and Down choose the previous or next option without opening it.
pragma ComponentBehavior: Bound
import QtQuick

Column {
    id: list

    property string label
    property var options: []
    property string value
    // The text shown when the value is not among the options.
    property string fallbackText: value
    property bool open: false
    signal chosen(string value)

    readonly property int current: options.findIndex(option => option.value === value)

    function choose(index) {
        if (index >= 0 && index < options.length)
            chosen(options[index].value)
    }

    spacing: 6
    opacity: enabled ? 1 : 0.5
    onEnabledChanged: if (!enabled) open = false

    Text {
        text: list.label
        color: Theme.text
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    Rectangle {
        id: box

        width: parent.width
        height: 40
        radius: 8
        color: Theme.field
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? Theme.accent : Theme.border
        activeFocusOnTab: list.enabled

        Accessible.role: Accessible.ComboBox
        Accessible.name: list.label
        Accessible.description: shown.text
        Accessible.focusable: true
        Accessible.onPressAction: if (list.enabled) list.open = !list.open

        Keys.onSpacePressed: event => { if (!event.isAutoRepeat) list.open = !list.open }
        Keys.onReturnPressed: event => { if (!event.isAutoRepeat) list.open = !list.open }
        Keys.onEscapePressed: list.open = false
        Keys.onUpPressed: list.choose(list.current - 1)
        Keys.onDownPressed: list.choose(list.current + 1)

        Text {
            id: shown
            anchors.left: parent.left
            anchors.right: arrow.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: list.current >= 0 ? list.options[list.current].label : list.fallbackText
            color: Theme.text
            font.pixelSize: Theme.fontSize
        }

        Text {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: list.open ? "▴" : "▾"
            color: Theme.muted
            font.pixelSize: Theme.fontSize
        }

        MouseArea {
            anchors.fill: parent
            enabled: list.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                box.forceActiveFocus()
                list.open = !list.open
            }
        }
    }

    // The choices exist only while open: a long list (the languages) would otherwise hold hundreds
    // of hidden items for the window's whole life.
    Loader {
        width: parent.width
        active: list.open
        visible: active

        sourceComponent: Rectangle {
            height: choices.implicitHeight + 8
            radius: 8
            color: Theme.surface
            border.color: Theme.border
            Accessible.role: Accessible.List
            Accessible.name: list.label

            Column {
                id: choices
                x: 4
                y: 4
                width: parent.width - 8

                Repeater {
                    model: list.options

                    Pressable {
                        id: option

                        required property var modelData
                        required property int index
                        readonly property bool selected: index === list.current

                        width: choices.width
                        implicitHeight: 32
                        text: modelData.label
                        Accessible.role: Accessible.ListItem
                        Accessible.selectable: true
                        Accessible.selected: selected
                        onClicked: {
                            list.open = false
                            list.chosen(modelData.value)
                        }

                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: Theme.accent
                            opacity: option.selected ? 0.18 : option.hovered ? 0.08 : 0
                        }

                        Text {
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: option.text
                            color: Theme.text
                            font.pixelSize: Theme.fontSize
                        }
                    }
                }
            }
        }
    }
}
