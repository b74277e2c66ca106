#pragma once

// The sheet of the sequence document as rows of a list: a unit's heading, the space before lessons that
// stand directly in the sequence, and each lesson with the fields it shows. Rows are keyed by section and
// lesson number; a new document or new switches change rows in place, so the list keeps its items and
// its scroll position.

// Qt's headers first: moc reads the standard library's <concepts> (through the domain header) only after
// the library's configuration.
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "domain/models/sequence_document.h"

namespace sequence_sheet {

struct Row {
    enum Kind { unit, loose, lesson };
    Kind kind = lesson;
    QString key;  // "s2" for a section's first row, "s2:7" for lesson 7 in section 2
    QString unitTitle;
    QString unitText;
    int number = 0;
    QString title;      // "–" when empty
    QString weekLabel;  // empty without placement
    QVariantList fields;  // [{key, label, text, observation}]; the list model adds each text's "html"

    friend bool operator==(const Row&, const Row&) = default;
};

// "Klasse 3 · Deutsch · Texte verfassen", leaving out the empty parts.
QString headerText(const SequenceDocument& doc);
// The rows of the document with the shown fields of each lesson.
QList<Row> rowsOf(const SequenceDocument& doc, const DocumentFields& fields);
// A field's text as rich text with lines of 1.45 times the body size: escaped, one paragraph per line, spaces as
// typed, an empty line keeping its height.
QString fieldHtml(const QString& text);
// The text a field block shows: the material's lines each after "• ".
QString fieldText(DocumentField field, const QString& text);

}  // namespace sequence_sheet

class SequenceSheetRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { KindRole = Qt::UserRole + 1, RowKeyRole, NumberRole, TitleRole, WeekLabelRole, UnitTitleRole, UnitTextRole, FieldsRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<sequence_sheet::Row>& rows() const { return rows_; }
    // Rows with the same key stay (changed ones report their change); the rest are removed and inserted.
    void update(const QList<sequence_sheet::Row>& rows);

private:
    QList<sequence_sheet::Row> rows_;
};
