import QtQuick
import Mirvo

// The subject picker without a place to grow from: a bottom sheet of at most 0.8 of the window.
BottomSheetRoute {
    id: route
    objectName: "subjectPickerRoute"
    required property SubjectPickerModel model
    maxHeightFraction: 0.8
    content: Component {
        SubjectPickerPanel {
            model: route.model
            asPage: false
        }
    }
}
