// The brand's 135° gradient in a rounded rectangle the size of its parent.
import QtQuick
import QtQuick.Shapes

Shape {
    id: shape

    property real radius: Theme.radius
    // The gradient line of a 135° angle runs from the top-left corner's side to the bottom-right's.
    readonly property real reach: (width + height) / 4

    anchors.fill: parent

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: shape.width / 2 - shape.reach
            y1: shape.height / 2 - shape.reach
            x2: shape.width / 2 + shape.reach
            y2: shape.height / 2 + shape.reach
            GradientStop { position: 0; color: Theme.gradientStart }
            GradientStop { position: 1; color: Theme.gradientEnd }
        }
        startX: shape.radius
        startY: 0
        PathLine { x: shape.width - shape.radius; y: 0 }
        PathArc { x: shape.width; y: shape.radius; radiusX: shape.radius; radiusY: shape.radius }
        PathLine { x: shape.width; y: shape.height - shape.radius }
        PathArc { x: shape.width - shape.radius; y: shape.height; radiusX: shape.radius; radiusY: shape.radius }
        PathLine { x: shape.radius; y: shape.height }
        PathArc { x: 0; y: shape.height - shape.radius; radiusX: shape.radius; radiusY: shape.radius }
        PathLine { x: 0; y: shape.radius }
        PathArc { x: shape.radius; y: 0; radiusX: shape.radius; radiusY: shape.radius }
    }
}
