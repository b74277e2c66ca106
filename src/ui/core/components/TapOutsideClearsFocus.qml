import QtQuick

// Laid over a page: a press anywhere outside the item that holds the keyboard focus inside `scope` takes
// the focus away from it, as Qt Quick does not when the press lands on something that takes no focus
// (a label, a card). A text field so finishes its editing. The press itself goes on to what lies below.
MouseArea {
    id: area
    required property Item scope

    anchors.fill: parent
    z: 1000
    acceptedButtons: Qt.AllButtons
    hoverEnabled: false

    function inScope(item) {
        for (let p = item.parent; p; p = p.parent)
            if (p === area.scope) return true
        return false
    }

    onPressed: mouse => {
        mouse.accepted = false
        const focused = area.Window.activeFocusItem
        if (!focused || focused === area.scope || !area.inScope(focused)) return
        const p = focused.mapFromItem(area, mouse.x, mouse.y)
        if (focused.contains(p)) return
        area.scope.forceActiveFocus()
    }
}
