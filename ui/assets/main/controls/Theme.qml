// Colours, sizes and motion of the main window, for the light and the dark appearance.
pragma Singleton
import QtQuick

QtObject {
    property bool dark: false
    property bool reducedMotion: false

    readonly property color accent: dark ? "#8b8ff8" : "#6366f1"
    readonly property color gradientStart: "#6366f1"
    readonly property color gradientEnd: "#a855f7"
    readonly property color danger: dark ? "#fb7185" : "#f43f5e"
    readonly property color warning: "#f59e0b"

    readonly property color background: dark ? "#101117" : "#f5f5fa"
    readonly property color surface: dark ? "#1a1b23" : "#ffffff"
    readonly property color field: dark ? "#13141a" : "#ffffff"
    readonly property color border: dark ? "#2e3040" : "#dfe0ea"
    readonly property color text: dark ? "#ececf2" : "#1a1b23"
    readonly property color muted: dark ? "#9c9eb0" : "#6a6c7d"
    readonly property color textOnAccent: "#ffffff"

    readonly property int columnWidth: 520
    readonly property int documentWidth: 760
    readonly property int cardWidth: 400
    readonly property int radius: 12
    readonly property int fontSize: 14
    readonly property int smallFontSize: 12

    // Zero turns every transition off.
    readonly property int transition: reducedMotion ? 0 : 120
}
