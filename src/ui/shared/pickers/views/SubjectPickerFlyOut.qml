import QtQuick
import Mirvo

// The subject picker growing out of the tapped slot or part.
FlyOutRoute {
    id: route
    objectName: "subjectPickerRoute"
    required property SubjectPickerModel model
    content: Component {
        SubjectPickerPanel {
            model: route.model
            asPage: true
        }
    }
}
