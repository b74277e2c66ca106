/*
 * Flattens a sequence document into keyed rows and serves them to QML as a list model. rowsOf()
 * builds the whole list from the document and the switches, and SequenceSheetRows::update()
 * compares it with the rows held, by key for position and by value for content, to signal only
 * what differs. The rich text is not part of a row: data() adds it on each request for the fields.
 * Keys have to be unique within a list for the comparison to match the right rows.
 */
#include "sequence_sheet_rows.h"

#include "l10n/app_localizations.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sequence_sheet {

namespace {

// These keys are what QML sees as "key" in a field's map, so renaming one changes that interface.
// A value outside the enumerators gives an empty string.
QString fieldKey(DocumentField field) {
    switch (field) {
    case DocumentField::content: return u"content"_s;
    case DocumentField::notebookEntry: return u"notebookEntry"_s;
    case DocumentField::homework: return u"homework"_s;
    case DocumentField::material: return u"material"_s;
    case DocumentField::differentiation: return u"differentiation"_s;
    case DocumentField::terms: return u"terms"_s;
    case DocumentField::warmUp: return u"warmUp"_s;
    case DocumentField::psy: return u"psy"_s;
    case DocumentField::observation: return u"observation"_s;
    }
    return {};
}

}  // namespace

QString headerText(const SequenceDocument& doc) {
    QStringList parts;
    if (doc.subjectStufe) parts << AppLocalizations::of().contentStufe(*doc.subjectStufe);
    if (!doc.subjectTitle.isEmpty()) parts << doc.subjectTitle;
    if (!doc.areaTitle.isEmpty()) parts << doc.areaTitle;
    return parts.join(u" · "_s);
}

// For material, "Atlas\nSchere" becomes "• Atlas\n• Schere". Splitting an empty text still yields
// one line, so it would give a lone bullet; other fields pass through unchanged.
QString fieldText(DocumentField field, const QString& text) {
    if (field != DocumentField::material) return text;
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) line.prepend(u"• "_s);
    return lines.join(u'\n');
}

QString fieldHtml(const QString& text) {
    // 1.45 times the body size of 14, as a fixed height: a proportional one would scale the font's own
    // line (about 1.36 times its size) once more. Spaces stay as typed, as the sheet's plain text shows them.
    QString html;
    // Escaping line by line after the split keeps typed markup visible as text: "a<b" followed by
    // a line feed gives one paragraph with "a&lt;b" and one with "&nbsp;". The height is 1.45 × 14
    // = 20.3, written as 20px.
    for (const QString& line : text.split(u'\n'))
        html += u"<p style=\"margin:0; line-height:20px; white-space:pre-wrap;\">"_s + (line.isEmpty() ? u"&nbsp;"_s : line.toHtmlEscaped()) +
                u"</p>"_s;
    return html;
}

// Each section gives one leading row, then one per lesson. A first section with a unit and lessons
// 1 and 2 yields the keys "s0", "s0:1" and "s0:2".
QList<Row> rowsOf(const SequenceDocument& doc, const DocumentFields& fields) {
    QList<Row> rows;
    for (qsizetype s = 0; s < doc.sections.size(); ++s) {
        const DocumentSection& section = doc.sections.at(s);
        // The key holds the section's position, not an identity: a section added in front shifts
        // the keys of those behind it, and update() then refreshes rows in place with other
        // content.
        const QString sectionKey = u"s"_s + QString::number(s);
        Row first;
        first.key = sectionKey;
        if (section.unit) {
            first.kind = Row::unit;
            first.unitTitle = section.unit->title.isEmpty() ? u"–"_s : section.unit->title;
            first.unitText = withLineFeeds(section.unit->inhalt);
        } else {
            first.kind = Row::loose;
        }
        rows << first;
        for (const DocumentLesson& lesson : section.lessons) {
            Row row;
            row.kind = Row::lesson;
            row.key = sectionKey + u':' + QString::number(lesson.number);
            row.number = lesson.number;
            row.title = lesson.title.isEmpty() ? u"–"_s : lesson.title;
            row.weekLabel = lesson.weekLabel.value_or(QString());
            for (const auto& [field, text] : shown(lesson, fields)) {
                const QString shownText = fieldText(field, text);
                // The rich text is made when a row's item asks for it: only the rows in view are made.
                row.fields << QVariantMap{{u"key"_s, fieldKey(field)},
                                          {u"label"_s, documentFieldHeading(field)},
                                          {u"text"_s, shownText},
                                          {u"observation"_s, field == DocumentField::observation}};
            }
            rows << row;
        }
    }
    return rows;
}

}  // namespace sequence_sheet

using sequence_sheet::Row;

// An invalid index, a row past the end and an unknown role each give an empty QVariant.
QVariant SequenceSheetRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& row = rows_.at(index.row());
    switch (role) {
    case KindRole: return row.kind == Row::unit ? u"unit"_s : row.kind == Row::loose ? u"loose"_s : u"lesson"_s;
    case RowKeyRole: return row.key;
    case NumberRole: return row.number;
    case TitleRole: return row.title;
    case WeekLabelRole: return row.weekLabel;
    case UnitTitleRole: return row.unitTitle;
    case UnitTextRole: return row.unitText;
    case FieldsRole: {
        // Works on a copy, so the stored row stays without "html" and the comparison in update()
        // sees only the source data.
        QVariantList fields = row.fields;
        for (QVariant& f : fields) {
            QVariantMap map = f.toMap();
            map.insert(u"html"_s, sequence_sheet::fieldHtml(map.value(u"text"_s).toString()));
            // toMap() returned a copy, so the extended map has to be put back into the list.
            f = map;
        }
        return fields;
    }
    }
    return {};
}

QHash<int, QByteArray> SequenceSheetRows::roleNames() const {
    return {{KindRole, "kind"},        {RowKeyRole, "rowKey"},         {NumberRole, "number"},
            {TitleRole, "title"},      {WeekLabelRole, "weekLabel"},   {UnitTitleRole, "unitTitle"},
            {UnitTextRole, "unitText"}, {FieldsRole, "fields"}};
}

// With old keys s0, s0:1, s1 and new keys s0, s0:1, s0:2, s1, head is 2 and tail is 1. The old
// middle is then 0 rows and the new middle 1, so a single row is inserted at position 2.
void SequenceSheetRows::update(const QList<Row>& rows) {
    // The rows both lists begin and end with (by key) stay; what lies between is replaced.
    qsizetype head = 0;
    while (head < rows_.size() && head < rows.size() && rows_[head].key == rows[head].key) ++head;
    qsizetype tail = 0;
    // Leaving out the head keeps a row from counting in both runs; for two lists with equal keys
    // head covers all and tail stays 0.
    while (tail < rows_.size() - head && tail < rows.size() - head &&
           rows_[rows_.size() - 1 - tail].key == rows[rows.size() - 1 - tail].key)
        ++tail;
    const auto refresh = [this](qsizetype at, const Row& row) {
        // A row equal in every member sends no dataChanged, so its item is left alone.
        if (rows_[at] == row) return;
        rows_[at] = row;
        emit dataChanged(index(int(at)), index(int(at)));
    };
    for (qsizetype i = 0; i < head; ++i) refresh(i, rows[i]);
    const qsizetype oldMiddle = rows_.size() - head - tail;
    const qsizetype newMiddle = rows.size() - head - tail;
    if (oldMiddle > 0) {
        // The model's ranges include their last row, hence the -1; the list may change only
        // between the begin and end calls.
        beginRemoveRows({}, int(head), int(head + oldMiddle - 1));
        rows_.remove(head, oldMiddle);
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows({}, int(head), int(head + newMiddle - 1));
        for (qsizetype i = 0; i < newMiddle; ++i) rows_.insert(head + i, rows[head + i]);
        endInsertRows();
    }
    // With the middle replaced, both lists have the same length and the tail starts at head +
    // newMiddle in each.
    for (qsizetype i = 0; i < tail; ++i) refresh(head + newMiddle + i, rows[head + newMiddle + i]);
}
