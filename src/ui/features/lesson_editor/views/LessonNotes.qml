import QtQuick
import Mirvo

// The four side notes: homework, materials, terms, observation, each while its switch is on. One
// instance lives as long as the editor; the page moves it between the sheet's side and the margin panel.
Column {
    id: notes
    objectName: "lessonNotes"
    required property LessonEditorState editorState
    property real gap: 30
    spacing: gap

    // The note of a section, for scrolling the panel to it; null while switched off.
    function section(name) {
        const item = name === "homework" ? homework : name === "material" ? material
                   : name === "terms" ? terms : name === "observation" ? observation : null
        return item && item.visible ? item : null
    }

    StickyRichField {
        id: homework
        objectName: "note:homework"
        width: notes.width
        visible: notes.editorState.showHomework
        height: visible ? implicitHeight : 0
        controller: notes.editorState.hausaufgabe
        editorState: notes.editorState
        heading: "Hausaufgabe"
        tilt: 0
    }
    MaterialList {
        id: material
        objectName: "note:material"
        width: notes.width
        visible: notes.editorState.showMaterial
        height: visible ? implicitHeight : 0
        editorState: notes.editorState
    }
    TermCards {
        id: terms
        objectName: "note:terms"
        width: notes.width
        visible: notes.editorState.showTerms
        height: visible ? implicitHeight : 0
        editorState: notes.editorState
    }
    PrivateRichField {
        id: observation
        objectName: "note:observation"
        width: notes.width
        visible: notes.editorState.showObservation
        height: visible ? implicitHeight : 0
        controller: notes.editorState.schuelerbeobachtung
        editorState: notes.editorState
        heading: "Schülerbeobachtung"
        note: "Bleibt auf diesem Gerät und wird nicht abgeglichen."
    }
}
