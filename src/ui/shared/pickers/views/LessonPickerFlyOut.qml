import QtQuick
import Mirvo

// The lesson picker growing out of the card or slot it was opened from.
FlyOutRoute {
    id: route
    objectName: "lessonPickerRoute"
    required property LessonPickerModel model
    content: Component {
        LessonPickerPanel {
            model: route.model
        }
    }
}
