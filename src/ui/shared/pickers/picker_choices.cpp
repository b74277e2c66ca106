/*
 * Turns picker choices into the QVariantMaps that QML reads, and lesson choices back. Nodes are
 * the building block: nodeMap and nodeOf mirror each other, and the lesson and subject forms nest
 * their result. A colour, lesson or part that is absent in C++ travels as null, and colours travel
 * as doubles, the number type of JavaScript.
 */
#include "ui/shared/pickers/picker_choices.h"

#include "domain/kombi.h"

using namespace Qt::StringLiterals;

std::optional<int> LessonChoice::part() const {
    // Only the subject's first grade is passed on; a subject without grades passes none.
    return partFor(klasse.stufen, fach.stufen.isEmpty() ? std::nullopt : std::optional(fach.stufen.first()));
}

QVariantMap nodeMap(const ContentNode& node) {
    QVariantList stufen;
    for (int s : node.stufen) stufen << s;
    return {{u"id"_s, node.id},
            {u"title"_s, node.title},
            {u"detail"_s, node.detail},
            {u"color"_s, node.color ? QVariant(double(*node.color)) : QVariant::fromValue(nullptr)},
            {u"stufen"_s, stufen}};
}

ContentNode nodeOf(const QVariantMap& map) {
    ContentNode n;
    n.id = map.value(u"id"_s).toString();
    n.title = map.value(u"title"_s).toString();
    n.detail = map.value(u"detail"_s).toString();
    const QVariant c = map.value(u"color"_s);
    // A missing key and an explicit null both leave the colour unset.
    if (c.isValid() && !c.isNull()) n.color = qint64(c.toDouble());
    for (const auto& s : map.value(u"stufen"_s).toList()) n.stufen << s.toInt();
    return n;
}

QVariantMap lessonChoiceMap(const LessonChoice& choice) {
    const auto part = choice.part();
    return {{u"klasse"_s, nodeMap(choice.klasse)},
            {u"fach"_s, nodeMap(choice.fach)},
            {u"stunde"_s, choice.stunde ? QVariant(nodeMap(*choice.stunde)) : QVariant::fromValue(nullptr)},
            {u"part"_s, part ? QVariant(*part) : QVariant::fromValue(nullptr)}};
}

std::optional<LessonChoice> lessonChoiceOf(const QVariant& value) {
    const QVariantMap m = value.toMap();
    if (!m.contains(u"klasse"_s) || !m.contains(u"fach"_s)) return std::nullopt;
    // The map's part entry is not read back, since part() derives it again from klasse and fach.
    LessonChoice c{nodeOf(m.value(u"klasse"_s).toMap()), nodeOf(m.value(u"fach"_s).toMap()), std::nullopt};
    const QVariant s = m.value(u"stunde"_s);
    // A stunde map without an id counts as no lesson.
    if (s.isValid() && !s.isNull() && s.toMap().contains(u"id"_s)) c.stunde = nodeOf(s.toMap());
    return c;
}

QVariantMap slotChoiceMap(const SlotChoice& choice) {
    if (const auto* s = std::get_if<SubjectChoice>(&choice))
        return {{u"kind"_s, u"subject"_s}, {u"choice"_s, lessonChoiceMap(s->choice)}};
    if (const auto* s = std::get_if<SpecialChoice>(&choice))
        return {{u"kind"_s, u"special"_s},
                {u"id"_s, s->row.id},
                {u"title"_s, s->row.title},
                {u"color"_s, s->row.color ? QVariant(double(*s->row.color)) : QVariant::fromValue(nullptr)}};
    return {{u"kind"_s, u"paste"_s}};
}

QString titleOrDash(const QString& title) { return title.isEmpty() ? u"–"_s : title; }

std::optional<int> gradeOfDetail(const QString& detail) {
    bool ok = false;
    // toInt accepts a text only if the whole of it is a number: "5" gives 5, while "5, 6" or an
    // empty text gives none.
    const int grade = detail.toInt(&ok);
    return ok ? std::optional(grade) : std::nullopt;
}
