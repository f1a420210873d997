// The talk button: hold to talk, or tap to start and again to stop. Pointer and Space or Enter
// press and release it; the screen decides what a press and a release mean.
import QtQuick
import Parlora.Main as Logic
import "../controls"

Column {
    id: button

    required property Logic.RecordScreen screen
    readonly property int state_: screen.talkState
    readonly property bool recording: state_ === Logic.RecordScreen.Recording
    readonly property bool uploading: state_ === Logic.RecordScreen.Uploading
    readonly property int size: 112

    spacing: 12

    Item {
        id: circle

        anchors.horizontalCenter: parent.horizontalCenter
        width: button.size
        height: button.size
        activeFocusOnTab: true

        Accessible.role: Accessible.Button
        Accessible.name: label.text
        Accessible.focusable: true
        Accessible.onPressAction: {
            button.screen.press()
            button.screen.release()
        }

        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                button.screen.press()
        }
        Keys.onReleased: event => {
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                button.screen.release()
        }

        // Two rings pulse out to 1.6 times the circle and fade, the second 0.8 s behind.
        Item {
            anchors.fill: parent
            visible: button.recording && !Theme.reducedMotion

            Repeater {
                model: 2

                Rectangle {
                    id: ring

                    required property int index

                    anchors.centerIn: parent
                    width: parent?.width ?? 0
                    height: parent?.height ?? 0
                    radius: width / 2
                    color: "transparent"
                    border.width: 3
                    border.color: Theme.danger
                    opacity: 0

                    SequentialAnimation {
                        running: ring.visible
                        loops: Animation.Infinite
                        PauseAnimation { duration: ring.index * 800 }
                        SequentialAnimation {
                            loops: Animation.Infinite
                            ParallelAnimation {
                                NumberAnimation { target: ring; property: "scale"; from: 1; to: 1.6; duration: 1600 }
                                NumberAnimation { target: ring; property: "opacity"; from: 0.6; to: 0; duration: 1600 }
                            }
                        }
                    }
                }
            }
        }

        GradientFill {
            visible: !button.recording
            radius: button.size / 2
            opacity: button.state_ === Logic.RecordScreen.Requesting ? 0.85 : pointer.pressed ? 0.9 : 1
        }

        Rectangle {
            anchors.fill: parent
            visible: button.recording
            radius: width / 2
            color: Theme.danger
        }

        Image {
            anchors.centerIn: parent
            visible: !button.uploading
            source: "../../icons/microphone-on-accent.svg"
            sourceSize.width: 44
            sourceSize.height: 44
            Accessible.ignored: true
        }

        Spinner {
            anchors.centerIn: parent
            visible: button.uploading
        }

        FocusRing {
            shown: circle.activeFocus
            radius_: button.size / 2
        }

        MouseArea {
            id: pointer

            anchors.fill: parent
            // Left button only: the button offers no context menu.
            acceptedButtons: Qt.LeftButton
            // A hold lasts until the release: the scrolling page never takes the pointer over.
            preventStealing: true
            enabled: !button.uploading
            hoverEnabled: true
            cursorShape: button.uploading ? Qt.BusyCursor : Qt.PointingHandCursor
            onPressed: {
                circle.forceActiveFocus()
                button.screen.press()
            }
            onReleased: button.screen.release()
            // Leaving the button while held is a release too.
            onExited: if (pressed) button.screen.release()
            onCanceled: button.screen.release()
        }

        // A disabled MouseArea sets no cursor: this one shows the progress cursor while uploading.
        MouseArea {
            anchors.fill: parent
            visible: button.uploading
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.BusyCursor
        }
    }

    Text {
        id: label

        anchors.horizontalCenter: parent.horizontalCenter
        text: button.screen.talkLabel
        color: button.recording ? Theme.danger : Theme.text
        font.pixelSize: Theme.fontSize
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
}
