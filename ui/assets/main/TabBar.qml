// One row of equally wide tabs, the selected one on the brand gradient.
pragma ComponentBehavior: Bound
import QtQuick
import "controls"

Rectangle {
    id: bar

    required property var tabs
    required property string selected
    signal chosen(string tab)

    implicitHeight: 44
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.border
    Accessible.role: Accessible.PageTabList

    function focusSelected() {
        for (let i = 0; i < buttons.count; ++i) {
            if (buttons.itemAt(i).selected)
                buttons.itemAt(i).forceActiveFocus()
        }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 4

        Repeater {
            id: buttons
            model: bar.tabs

            Pressable {
                id: tab

                required property var modelData
                readonly property bool selected: modelData.value === bar.selected

                width: parent.width / bar.tabs.length
                height: parent.height
                text: modelData.label
                Accessible.role: Accessible.PageTab
                Accessible.selectable: true
                Accessible.selected: selected
                onClicked: bar.chosen(modelData.value)

                GradientFill {
                    visible: tab.selected
                    radius: Theme.radius - 4
                }

                Text {
                    anchors.centerIn: parent
                    text: tab.text
                    color: tab.selected ? Theme.textOnAccent : tab.hovered ? Theme.text : Theme.muted
                    font.pixelSize: Theme.fontSize
                    font.weight: tab.selected ? Font.DemiBold : Font.Normal
                    Behavior on color {
                        ColorAnimation { duration: Theme.transition }
                    }
                }

                FocusRing {
                    shown: tab.activeFocus
                    radius_: Theme.radius - 4
                }
            }
        }
    }
}
