import QtQuick
import Qt5Compat.GraphicalEffects

// The marker on the shade field and the hue bar; it takes no pointer input.
Rectangle {
    width: 18
    height: 18
    radius: 9
    border.width: 3
    border.color: "white"
    enabled: false
    layer.enabled: true
    layer.effect: DropShadow {
        transparentBorder: true
        radius: 3
        samples: 7
        color: "#66000000"
        cached: true
    }
}
