#pragma once

// Sequence documents for the printed sequence: a small sample with units, lessons between them and every
// field, and the long sequence of the benchmark. Header-only; the sequence PDF benchmark uses it too.

#include "domain/models/sequence_document.h"

#include <QString>
#include <QStringList>

namespace sequence_fixture {

inline DocumentFields allFields() { return DocumentFields{}.copyWith({.observation = true}); }
inline DocumentFields noFields() { return DocumentFields{false, false, false, false, false, false, false, false, false}; }

// About `chars` characters of German prose in sentences, without line breaks.
inline QString prose(int chars, int seed = 0) {
    static const QStringList sentences = {
        QStringLiteral("Die Kinder sammeln Ideen für ihre Geschichte und ordnen sie in einem Cluster."),
        QStringLiteral("Im Sitzkreis stellen zwei Gruppen ihre Anfänge vor, die anderen geben Rückmeldung."),
        QStringLiteral("Wörtliche Rede wird mit Redezeichen markiert; das Tafelbild hält die Regel fest."),
        QStringLiteral("Wer fertig ist, überarbeitet den Schluss mit der Checkliste aus dem Heft."),
    };
    QString out;
    for (int i = seed; out.size() < chars; ++i) out += sentences.at(i % sentences.size()) + QLatin1Char(' ');
    out.truncate(chars);
    return out.trimmed();
}

// Every field filled; the content has `contentLines` lines.
inline DocumentLesson fullLesson(const QString& title, std::optional<QString> weekLabel, int contentLines = 2) {
    DocumentLesson l;
    l.title = title;
    l.weekLabel = std::move(weekLabel);
    QStringList content;
    for (int i = 0; i < contentLines; ++i) content << prose(96, i);
    l.content = content.join(QLatin1Char('\n'));
    l.homework = QStringLiteral("Arbeitsheft S. 14, Nr. 2 und 3");
    l.material = {QStringLiteral("Arbeitsblatt Cluster"), QStringLiteral("Bildkarten"), QStringLiteral("Wortspeicher")};
    l.differentiation = QStringLiteral("Satzanfänge als Hilfe; Expertenaufgabe: eine zweite Figur einführen");
    l.terms = QStringLiteral("Einleitung, Hauptteil, Schluss, wörtliche Rede");
    l.warmUp = QStringLiteral("Reimkette im Kreis");
    l.psy = QStringLiteral("Fingerspiel vor dem Schreiben");
    l.notebookEntry = QStringLiteral("Merke: Eine Geschichte hat einen Anfang, eine Mitte und ein Ende.");
    l.observation = QStringLiteral("Mia schreibt flüssig; Ben braucht den Wortspeicher.");
    return l;
}

// "Wir schreiben Geschichten" (Stufe 3 · Deutsch · Texte verfassen): unit "Ideen sammeln" with two
// lessons, two lessons directly in the sequence, unit "Überarbeiten" with `moreLessons` lessons.
inline SequenceDocument sample(int moreLessons = 1) {
    QList<DocumentPart> parts;
    parts.append({DocumentUnit{QStringLiteral("Ideen sammeln"), QStringLiteral("Cluster und Mindmap\r\nErzählkern finden")},
                  {fullLesson(QStringLiteral("Was ist eine Geschichte?"), QStringLiteral("KW 38")),
                   fullLesson(QStringLiteral("Der Erzählkern"), QStringLiteral("KW 38"))}});
    parts.append({std::nullopt, {fullLesson(QStringLiteral("Schreibkonferenz"), QStringLiteral("KW 39"))}});
    DocumentLesson untitled = fullLesson(QString(), std::nullopt);
    parts.append({std::nullopt, {untitled}});
    DocumentPart last{DocumentUnit{QStringLiteral("Überarbeiten"), QString()}, {}};
    for (int i = 0; i < moreLessons; ++i)
        last.lessons.append(fullLesson(QStringLiteral("Überarbeiten %1").arg(i + 1), QStringLiteral("KW %1").arg(40 + i / 3)));
    parts.append(last);
    SequenceDocument doc;
    doc.title = QStringLiteral("Wir schreiben Geschichten");
    doc.subjectTitle = QStringLiteral("Deutsch");
    doc.areaTitle = QStringLiteral("Texte verfassen");
    doc.subjectStufe = 3;
    doc.color = 0xFFE53935;
    doc.sections = SequenceDocument::sectionsOf(parts);
    return doc;
}

// The benchmark's long sequence: `units` units of `perUnit` lessons and `loose` lessons directly in the
// sequence, one before each of the first `loose` units; each lesson with content of 15 lines (about 1,500
// characters), five materials and every other field; every tenth lesson with one more paragraph of 5,000
// characters.
inline SequenceDocument longSequence(int units = 12, int perUnit = 8, int loose = 6) {
    QList<DocumentPart> parts;
    int n = 0;
    const auto lesson = [&n] {
        ++n;
        DocumentLesson l = fullLesson(QStringLiteral("Stunde %1: Geschichten erzählen").arg(n), QStringLiteral("KW %1").arg(36 + n / 5), 15);
        l.material << QStringLiteral("Tafelbild") << QStringLiteral("Lesetext");
        if (n % 10 == 0) l.content += QLatin1Char('\n') + prose(5000, n);
        return l;
    };
    for (int u = 0; u < units; ++u) {
        if (u > 0 && u <= loose) parts.append({std::nullopt, {lesson()}});
        DocumentPart part{DocumentUnit{QStringLiteral("Einheit %1").arg(u + 1), prose(180, u)}, {}};
        for (int i = 0; i < perUnit; ++i) part.lessons.append(lesson());
        parts.append(part);
    }
    SequenceDocument doc;
    doc.title = QStringLiteral("Wir schreiben Geschichten – das ganze Jahr");
    doc.subjectTitle = QStringLiteral("Deutsch");
    doc.areaTitle = QStringLiteral("Texte verfassen");
    doc.subjectStufe = 3;
    doc.color = 0xFF43A047;
    doc.sections = SequenceDocument::sectionsOf(parts);
    return doc;
}

}  // namespace sequence_fixture
