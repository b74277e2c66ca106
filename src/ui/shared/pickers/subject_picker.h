#pragma once

// The subject picker: the first step of filling an empty period. Lists the classes of a school year with
// their subjects and, beside them, the special periods; returns the choice, the caller writes it.
//
//   C++:  showSubjectPicker(slotItem, FlyOutOrigin::emptySlot(slotItem), u"2024/2025"_s, title,
//                           {.offerLessons = true, .week = monday})
//   QML:  SubjectPickers.show(slot, Dialogs.emptySlotOrigin(slot, 0.3), "2024/2025", title,
//                             {offerLessons: true, forPart: {klasseId: "k1", stufe: 5}}, choice => …)

#include "platform/state/provider.h"
#include "ui/core/components/fly_out.h"
#include "ui/shared/pickers/picker_choices.h"

#include <QFuture>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

struct SubjectPickerOptions {
    std::optional<PartTarget> forPart{};
    bool offerLessons = false;
    std::optional<QString> paste{};     // the title of the copied week entry
    std::optional<QString> subtitle{};
    std::optional<DateTime> week{};     // the Monday shown; only handed on to the lesson picker
};

// Without an origin the picker opens as a bottom sheet of at most 0.8 of the window. None when dismissed,
// also when the lesson picker reached through "Stunde wählen" is dismissed.
QFuture<std::optional<SlotChoice>> showSubjectPicker(QQuickItem* context, std::optional<FlyOutOrigin> origin,
                                                     std::optional<QString> schoolYear, QString title,
                                                     SubjectPickerOptions options = {});

// A class with the subjects the picker lists under it.
struct ClassGroup {
    ContentNode klasse{};
    QList<ContentNode> subjects{};
    friend bool operator==(const ClassGroup&, const ClassGroup&) = default;
};
// The classes of the school year (all classes when none belongs to it) with their subjects; with a part
// only that class and its subjects of that grade or without one.
QFuture<QList<ClassGroup>> loadClassGroups(std::shared_ptr<ContentRepository> repository,
                                           std::optional<QString> schoolYear, std::optional<PartTarget> forPart);
// The subjects a part keeps: those without grade level and those of its grade.
QList<ContentNode> subjectsForPart(const QList<ContentNode>& subjects, int stufe);

// The panel's state: the class groups, read once (and again after the classes dialog), and the special
// periods, followed live. Made by showSubjectPicker; the panel closes with {toLesson} after a pick.
class SubjectPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showSubjectPicker")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString paste READ paste CONSTANT)
    Q_PROPERTY(bool hasPaste READ hasPaste CONSTANT)
    Q_PROPERTY(bool offerLessons READ offerLessons CONSTANT)
    Q_PROPERTY(bool showSpecials READ showSpecials CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY groupsChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY groupsChanged)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(bool noClasses READ noClasses NOTIFY groupsChanged)
    Q_PROPERTY(bool noSubjects READ noSubjects NOTIFY groupsChanged)
    Q_PROPERTY(QVariantList specials READ specials NOTIFY specialsChanged)
    Q_PROPERTY(bool canAddClasses READ canAddClasses CONSTANT)
    Q_PROPERTY(QString schoolYearText READ schoolYearText CONSTANT)  // "" for every school year

public:
    SubjectPickerModel(state::ProviderContainer& container, std::optional<QString> schoolYear, QString title,
                       SubjectPickerOptions options, QObject* parent = nullptr);
    ~SubjectPickerModel() override;

    QString title() const { return title_; }
    QString subtitle() const { return options_.subtitle.value_or(QString()); }
    QString paste() const;
    bool hasPaste() const { return options_.paste.has_value(); }
    bool offerLessons() const { return options_.offerLessons; }
    bool showSpecials() const { return !options_.forPart; }
    bool loading() const { return loading_; }
    QString loadError() const { return loadError_; }
    QVariantList groups() const;
    bool noClasses() const { return !loading_ && loadError_.isEmpty() && groups_.isEmpty(); }
    bool noSubjects() const;
    QVariantList specials() const;
    bool canAddClasses() const { return true; }
    QString schoolYearText() const { return schoolYear_.value_or(QString()); }

    // Stores the choice the panel closes with.
    Q_INVOKABLE void pickSubject(int group, int subject);
    Q_INVOKABLE void pickSpecial(int index);
    Q_INVOKABLE void pickPaste();
    // "Sonderstunde anlegen": asks for title and colour, adds the period and emits picked() with it.
    Q_INVOKABLE void addSpecialPeriod(QQuickItem* context);
    // "Zum Unterricht": the library.
    Q_INVOKABLE void openLibrary();
    Q_INVOKABLE void reload();

    std::optional<SlotChoice> choice() const { return choice_; }
    const QList<ClassGroup>& classGroups() const { return groups_; }
    const std::optional<QString>& schoolYear() const { return schoolYear_; }
    const SubjectPickerOptions& options() const { return options_; }

signals:
    void groupsChanged();
    void specialsChanged();
    // A special period was added: the panel closes.
    void picked();

private:
    state::ProviderContainer* container_;
    std::optional<QString> schoolYear_;
    QString title_;
    SubjectPickerOptions options_;
    bool loading_ = true;
    QString loadError_;
    QList<ClassGroup> groups_;
    QList<SonderstundeRow> specials_;
    state::Subscription specialsSubscription_;
    std::optional<SlotChoice> choice_;
    int loads_ = 0;
};

// For QML callers: `done` gets null or the choice's map (picker_choices.h).
class SubjectPickers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SubjectPickers(QObject* parent = nullptr) : QObject(parent) {}
    // options: {forPart: {klasseId, stufe}, offerLessons, paste, subtitle, week (Date)}
    Q_INVOKABLE void show(QQuickItem* context, const QVariant& origin, const QVariant& schoolYear, const QString& title,
                          const QVariantMap& options, const QJSValue& done = {});
};


