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
    readonly property bool pastHomework: hidden || (editorState.showHomework
                                                    && homework.y + homework.topPadding + homework.editor.y + homework.editor.height >= room)
    // The band of the notes' height the window shows (from, to); a note wholly outside it, shadow and tape
    // included, is left out of the frame: drawing it would still cost the renderer its every glyph.
    property real shownFrom: -Infinity
    property real shownTo: Infinity
    function inView(note) { return note.y - 48 < shownTo && note.y + note.height + 48 > shownFrom }

    // The note of a section, for scrolling the panel to it; null while switched off.
    function section(name) {
        const item = name === "homework" ? homework : name === "material" ? material
                   : name === "terms" ? terms : name === "observation" ? observation : null
        return item && item.visible ? item : null
    }

    StickyRichField {
        id: homework
        opacity: notes.inView(homework) ? 1 : 0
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
        opacity: notes.inView(material) ? 1 : 0
        objectName: "note:material"
        width: notes.width
        visible: notes.editorState.showMaterial
        height: visible ? implicitHeight : 0
        editorState: notes.editorState
    }
    TermCards {
        id: terms
        opacity: notes.inView(terms) ? 1 : 0
        objectName: "note:terms"
        width: notes.width
        visible: notes.editorState.showTerms
        height: visible ? implicitHeight : 0
        editorState: notes.editorState
        later: notes.pastHomework
    }
    PrivateRichField {
        id: observation
        opacity: notes.inView(observation) ? 1 : 0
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
