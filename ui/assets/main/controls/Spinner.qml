// A turning arc, one turn per 0.8 s; still under reduced motion.
import QtQuick
import QtQuick.Shapes

Shape {
    id: spinner

    property color color: Theme.textOnAccent

    width: 36
    height: 36
    Accessible.ignored: true

    ShapePath {
        strokeColor: spinner.color
        strokeWidth: 4
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        PathAngleArc {
            centerX: 18
            centerY: 18
            radiusX: 15
            radiusY: 15
            startAngle: 0
            sweepAngle: 270
        }
    }

    RotationAnimation on rotation {
        running: spinner.visible && !Theme.reducedMotion
        from: 0
        to: 360
        duration: 800
        loops: Animation.Infinite
    }
}
