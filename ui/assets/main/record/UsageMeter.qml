// The weekly word usage: a bar filled to the share used, and the numbers under it.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Column {
    id: view

    required property Logic.UsageMeter meter
    readonly property color fillColor: meter.level === Logic.UsageMeter.Full ? Theme.danger : Theme.warning

    visible: meter.shown
    spacing: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: meter.accessibleName
    Accessible.description: meter.text

    Rectangle {
        width: parent.width
        height: 8
        radius: 4
        color: Theme.border

        Item {
            height: parent.height
            width: parent.width * view.meter.fill
            clip: true

            Behavior on width {
                NumberAnimation { duration: Theme.reducedMotion ? 0 : 400; easing.type: Easing.OutCubic }
            }

            GradientFill {
                visible: view.meter.level === Logic.UsageMeter.Normal
                radius: 4
            }

            Rectangle {
                anchors.fill: parent
                visible: view.meter.level !== Logic.UsageMeter.Normal
                radius: 4
                color: view.fillColor
            }
        }
    }

    Text {
        text: view.meter.text
        color: Theme.muted
        font.pixelSize: Theme.smallFontSize
    }
}
