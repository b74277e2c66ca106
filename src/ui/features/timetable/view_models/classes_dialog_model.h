#pragma once

// The classes of one school year: listed, added, renamed, given their grade levels and deleted together
// with their year plan, with an undo for the last deletion while the dialog is open. The dialog's QML
// makes one model; the model's writes go through the repositories, so every watching view follows.

#include "data/services/database/tables.h"
#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace classesDialog {
// The line under a class's title: "ohne Klasse", "Klasse 4" or "Stufen 3, 4".
QString stufenLine(const QList<int>& stufen);
// What the grade-level field shows while it follows the name: "3, 4" for "3/4b".
QString followedStufen(const QString& name);
// The grade levels stored for the field's text (1 to 13, distinct, ascending).
QList<int> stufenOfField(const QString& text);
// The delete question of a class with that many year-plan entries.
QString deleteQuestion(const QString& title, int entries);
// "–" for an empty title.
QString shownTitle(const QString& title);
}  // namespace classesDialog

class ClassesDialogModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString schoolYear READ schoolYear WRITE setSchoolYear NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // {id, title, detail, stufen (the field's starting text), rawTitle}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString undoText READ undoText NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit ClassesDialogModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    QString schoolYear() const { return schoolYear_; }
    void setSchoolYear(const QString& year);
    QString title() const { return QStringLiteral("Klassen ") + schoolYear_; }
    bool loading() const { return !classes_.has_value(); }
    QVariantList rows() const;
    QString undoText() const;
    QString error() const { return error_; }

    Q_INVOKABLE void add(const QString& title, const QString& stufenText);
    Q_INVOKABLE void edit(const QString& id, const QString& title, const QString& stufenText);
    // Counts the class's year-plan entries, asks over `view`, then removes class and plan.
    Q_INVOKABLE void remove(const QString& id, QQuickItem* view);
    Q_INVOKABLE void restore();

signals:
    void changed();
    // After each finished write or load, for tests.
    void settled();

private:
    void load();
    void failed(std::exception_ptr error);
    void guard(QFuture<void> write);
    const KlasseRow* classById(const QString& id) const;

    state::ProviderContainer* container_ = nullptr;
    QString schoolYear_;
    std::optional<QList<KlasseRow>> classes_;
    struct Removal {
        KlasseRow klasse;
        DateTime stamp;
    };
    std::optional<Removal> removal_;
    QString error_;
    int loads_ = 0;
};

// Opens the classes dialog of that school year (none: the school year of the clock's now) over the
// window of `context`; the future finishes when it has closed.
QFuture<void> showClassesDialog(QQuickItem* context, state::ProviderContainer& container,
                                const std::optional<QString>& schoolYear = std::nullopt);
