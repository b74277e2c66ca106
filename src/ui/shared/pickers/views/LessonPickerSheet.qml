import QtQuick
import Mirvo

// The lesson picker without a place to grow from: a bottom sheet of 0.9 of the window.
BottomSheetRoute {
    id: route
    objectName: "lessonPickerRoute"
    required property LessonPickerModel model
    maxHeightFraction: 0.9
    content: Component {
        LessonPickerPanel {
            model: route.model
            implicitHeight: 100000  // always the full 0.9
        }
    }
}
