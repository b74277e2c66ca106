#pragma once

// The year plan's dialogs: a topic (with the link picker), a test or appointment, the subjects shown in
// the plan, the cell sheet of a subject's week, and the undo snack bar every change offers. Each opens
// over the window of the calling item, writes only on "Speichern" (or "Entfernen"), keeps its buttons
// off while its write runs, and says "Nicht gespeichert: …" in its own error line when the write fails,
// keeping what was typed.

#include "data/repositories/content_repository.h"
#include "domain/models/year_plan.h"
#include "domain/school_year_weeks.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <set>

// Hides the bar shown now and offers "Rückgängig" for 5 s; a failing undo says "Nicht gespeichert: …".
void offerBack(QObject* context, const QString& message, std::function<QFuture<void>()> undo);

// ---- Topic

struct PickedLink {
    QString id;
    YearTopicLevel level = YearTopicLevel::lernbereich;
    QString title;
};

struct TopicDialogArgs {
    QString fachId;
    QString fachTitle;
    QString klasseId;
    DateTime week;                  // the cell's Monday, or the topic's first week
    QList<SchoolWeek> weekList;     // the school weeks of the year shown
    std::optional<YearTopic> existing{};
};

// A dialog's write: its input locked while the write runs, a failure shown in the dialog ("Nicht
// gespeichert: …") with the input kept, the dialog closed with `result` once the write is stored.
template <typename Dialog>
void writeFromDialog(Dialog* dialog, const std::function<QFuture<void>()>& start, const QVariant& result);

class TopicDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showTopicDialog")
    Q_PROPERTY(QString dialogTitle READ dialogTitle CONSTANT)
    Q_PROPERTY(QString fachTitle READ fachTitle CONSTANT)
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QStringList fromOptions READ fromOptions NOTIFY changed)
    Q_PROPERTY(int fromIndex READ fromIndex NOTIFY changed)
    Q_PROPERTY(QStringList toOptions READ toOptions NOTIFY changed)
    Q_PROPERTY(int toIndex READ toIndex NOTIFY changed)
    // The key the "Bis" field is rebuilt on: the Monday of `to`.
    Q_PROPERTY(QString toKey READ toKey NOTIFY changed)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY changed)
    Q_PROPERTY(QString chipText READ chipText NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool edited READ edited NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    TopicDialogModel(state::ProviderContainer& container, TopicDialogArgs args, QObject* parent = nullptr);

    QString dialogTitle() const;
    QString fachTitle() const { return args_.fachTitle; }
    bool editing() const { return args_.existing.has_value(); }
    QString text() const { return text_; }
    void setText(const QString& text);
    QStringList fromOptions() const;
    int fromIndex() const;
    QStringList toOptions() const;
    int toIndex() const;
    QString toKey() const { return to_.date().toString(Qt::ISODate); }
    QString linkTitle() const;
    QString chipText() const;
    QString hint() const;
    bool canSave() const;
    bool busy() const { return busy_; }
    // Anything differs from what the dialog opened with: a tap beside it then loses nothing.
    bool edited() const;
    QString error() const { return error_; }

    // The link that would be stored: the picked one, else what is left of the stored one.
    std::optional<PickedLink> target() const;
    DateTime from() const { return from_; }
    DateTime to() const { return to_; }
    // The Mondays both fields choose from.
    QList<DateTime> options() const;

    Q_INVOKABLE void setFromIndex(int index);
    Q_INVOKABLE void setToIndex(int index);
    void setFrom(const DateTime& monday);
    void setTo(const DateTime& monday);
    // The chip's delete button: no link any more.
    Q_INVOKABLE void clearLink();
    // Opens the link picker over `view`; a choice made while the dialog is still open replaces the link.
    Q_INVOKABLE void pickLink(QQuickItem* view);
    void takeLink(const PickedLink& link);
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    // The dialog has gone: a link picked afterwards is dropped.
    Q_INVOKABLE void dismissed() { open_ = false; }

signals:
    void changed();
    // Close the dialog with this result: null after saving, the removed topic's id after "Entfernen".
    void finished(const QVariant& result);
    // After a write has completed or failed, for tests.
    void settled();

private:
    template <typename Dialog>
    friend void writeFromDialog(Dialog*, const std::function<QFuture<void>()>&, const QVariant&);

    state::ProviderContainer* container_;
    TopicDialogArgs args_;
    QString text_;
    DateTime from_, to_;
    std::optional<YearTopicLink> link_;
    std::optional<PickedLink> picked_;
    std::optional<QString> bundesland_;
    bool busy_ = false;
    bool open_ = true;
    QString error_;
};

// Waits until the dialog has closed, and offers "Thema entfernt" with its undo after "Entfernen".
QFuture<void> showTopicDialog(QQuickItem* context, state::ProviderContainer& container, TopicDialogArgs args);

// ---- Link picker

class LinkPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showLinkPicker")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // {id, title, depth, level ("lernbereich", "sequenz", "einheit"), expandable, expanded}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    LinkPickerModel(state::ProviderContainer& container, QString fachId, QString fachTitle, QObject* parent = nullptr);

    bool loading() const { return !areas_.has_value() && error_.isEmpty(); }
    QVariantList rows() const;
    QString emptyText() const;
    QString error() const { return error_; }

    // Expands or collapses a Lernbereich or Sequenz; its children are read once per opening.
    Q_INVOKABLE void toggle(const QString& id);
    // The sheet has gone: what is still loading is dropped.
    Q_INVOKABLE void dismissed() { open_ = false; }
    // How many children reads this opening has made, for tests.
    int loads() const { return loads_; }

signals:
    void changed();

private:
    struct Node {
        ContentNode node;
        ContentLevel level;
    };
    void appendRows(QVariantList& out, const QList<Node>& nodes, int depth) const;
    std::optional<Node> find(const QString& id) const;

    state::ProviderContainer* container_;
    QString fachId_, fachTitle_;
    std::optional<QString> bundesland_;
    std::optional<QList<Node>> areas_;
    QHash<QString, QList<Node>> childrenOf_;
    QSet<QString> expanded_;
    QSet<QString> loadingIds_;
    bool open_ = true;
    int loads_ = 0;
    QString error_;
};

// The chosen node, or none when the sheet was closed without a choice.
QFuture<std::optional<PickedLink>> showLinkPicker(QQuickItem* context, state::ProviderContainer& container,
                                                  QString fachId, QString fachTitle);

// ---- Test or appointment

struct DateDialogArgs {
    YearDateKind kind = YearDateKind::probe;
    QString klasseId;
    DateTime week;
    QList<SchoolWeek> weekList;
    std::optional<YearDate> existing{};
    std::optional<QString> fachId{};
    std::optional<QString> fachTitle{};
};

class DateDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showDateDialog")
    Q_PROPERTY(QString dialogTitle READ dialogTitle CONSTANT)
    Q_PROPERTY(QString fachTitle READ fachTitle CONSTANT)
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QStringList weekOptions READ weekOptions NOTIFY changed)
    Q_PROPERTY(int weekIndex READ weekIndex NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool edited READ edited NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    DateDialogModel(state::ProviderContainer& container, DateDialogArgs args, QObject* parent = nullptr);

    QString dialogTitle() const;
    QString fachTitle() const { return args_.fachTitle.value_or(QString()); }
    bool editing() const { return args_.existing.has_value(); }
    QString text() const { return text_; }
    void setText(const QString& text);
    QStringList weekOptions() const;
    int weekIndex() const;
    bool canSave() const { return !busy_ && !text_.trimmed().isEmpty(); }
    bool busy() const { return busy_; }
    bool edited() const;
    QString error() const { return error_; }
    DateTime week() const { return week_; }

    Q_INVOKABLE void setWeekIndex(int index);
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();

signals:
    void changed();
    void finished(const QVariant& result);
    void settled();

private:
    template <typename Dialog>
    friend void writeFromDialog(Dialog*, const std::function<QFuture<void>()>&, const QVariant&);
    QList<DateTime> options() const;

    state::ProviderContainer* container_;
    DateDialogArgs args_;
    QString text_;
    DateTime week_;
    bool busy_ = false;
    QString error_;
};

// Waits until the dialog has closed, and offers "Eintrag entfernt" with its undo after "Entfernen".
QFuture<void> showDateDialog(QQuickItem* context, state::ProviderContainer& container, DateDialogArgs args);

// ---- Subjects shown in the plan

class SubjectChoiceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showSubjectChoice")
    Q_PROPERTY(QString dialogTitle READ dialogTitle CONSTANT)
    // {id, title, grade ("Klasse 3" or ""), hasColor, color, shown}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool edited READ edited NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    SubjectChoiceModel(state::ProviderContainer& container, KlasseRow klasse, QList<ContentNode> subjects,
                       QObject* parent = nullptr);

    QString dialogTitle() const;
    QVariantList rows() const;
    bool busy() const { return busy_; }
    bool edited() const { return hidden_ != initial_; }
    QString error() const { return error_; }
    // The ids to be stored, unknown ones included.
    QStringList hidden() const;

    Q_INVOKABLE void setShown(const QString& id, bool shown);
    Q_INVOKABLE void save();

signals:
    void changed();
    void finished(const QVariant& result);
    void settled();

private:
    template <typename Dialog>
    friend void writeFromDialog(Dialog*, const std::function<QFuture<void>()>&, const QVariant&);
    state::ProviderContainer* container_;
    KlasseRow klasse_;
    QList<ContentNode> subjects_;
    std::set<QString> hidden_, initial_;
    bool busy_ = false;
    QString error_;
};

QFuture<void> showSubjectChoice(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse,
                                QList<ContentNode> subjects);

// ---- The cell sheet of a subject's week

struct CellSheetChoice {
    enum Kind { editTopic, newTopic, newTest } kind = newTopic;
    QString topicId;
};
// The subject's topics of that week to edit, "Thema eintragen" and "Probe eintragen"; none when dismissed.
QFuture<std::optional<CellSheetChoice>> showCellSheet(QQuickItem* context, const ContentNode& subject,
                                                      const DateTime& week, const QList<YearTopic>& topics);

// For views.
class YearPlanDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit YearPlanDialogs(QObject* parent = nullptr) : QObject(parent) {}

    // `undo` is called on "Rückgängig"; the bar closes after 5 s.
    Q_INVOKABLE void offerBack(QObject* context, const QString& message, const QJSValue& undo);
};
