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
    // Set while no note can be seen (the closed margin panel); `room` is the height the window shows below
    // the notes' top. What is out of sight as the lesson's texts arrive is laid out after that frame.
    property bool hidden: false
    property real room: Infinity
    readonly property bool pastHomework: hidden || (editorState.showHomework && homework.editor.height >= room)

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
        later: notes.hidden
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
        later: notes.pastHomework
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
        later: notes.pastHomework
        note: "Bleibt auf diesem Gerät und wird nicht abgeglichen."
    }
}
