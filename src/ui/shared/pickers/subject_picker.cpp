/*
 * Runs the subject picker from opening to result. showSubjectPicker makes the model, opens the
 * overlay on it and waits; the pick calls store choice_ in the model, while the overlay's answer
 * only says that the panel closed with a pick and whether to go on to the lesson picker. A pick
 * must therefore be stored before the panel closes. The model loads the class groups through a
 * coroutine and takes the special periods from a provider subscription. SubjectPickers wraps the
 * same path for QML, turning maps into options and the choice back into a map.
 */
#include "ui/shared/pickers/subject_picker.h"

#include "data/repositories/sonderstunden_repository.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/pickers/lesson_picker.h"
#include "ui/shared/sonderzeiten/sonderzeit_dialog.h"
#include "l10n/app_localizations.h"

#include <QQmlEngine>
#include <QTimer>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

// Only the first grade of a subject is compared: with grades 5 and 6 it is kept for stufe 5 but
// not for stufe 6.
QList<ContentNode> subjectsForPart(const QList<ContentNode>& subjects, int stufe) {
    QList<ContentNode> out;
    for (const auto& s : subjects)
        if (s.stufen.isEmpty() || s.stufen.first() == stufe) out << s;
    return out;
}

// The parameters are taken by value because the coroutine still uses them after it has been
// suspended.
QFuture<QList<ClassGroup>> loadClassGroups(std::shared_ptr<ContentRepository> repository,
                                           std::optional<QString> schoolYear, std::optional<PartTarget> forPart) {
    const ContentRepository::Under ofYear{.schuljahr = schoolYear};
    const QList<ContentNode> classes = co_await repository->children(ContentLevel::klasse, ofYear);
    QList<ClassGroup> groups;
    for (const auto& klasse : classes) {
        // Skipping before the second query means that a part loads the subjects of its own class
        // only; if that class is not among the year's classes, the result is empty.
        if (forPart && klasse.id != forPart->klasseId) continue;
        const ContentRepository::Under ofClass{.parentId = klasse.id};
        QList<ContentNode> subjects = co_await repository->children(ContentLevel::fach, ofClass);
        if (forPart) subjects = subjectsForPart(subjects, forPart->stufe);
        groups << ClassGroup{klasse, subjects};
    }
    co_return groups;
}

// ---- The panel's state

SubjectPickerModel::SubjectPickerModel(state::ProviderContainer& container, std::optional<QString> schoolYear,
                                       QString title, SubjectPickerOptions options, QObject* parent)
    : QObject(parent),
      container_(&container),
      schoolYear_(std::move(schoolYear)),
      title_(std::move(title)),
      options_(std::move(options)) {
    // Filling a part offers no special periods, so there is no subscription then and specials_
    // stays empty.
    if (!options_.forPart) {
        specialsSubscription_ = container.listen<AsyncValue<QList<SonderstundeRow>>>(
            specialPeriodsProvider,
            [this](const AsyncValue<QList<SonderstundeRow>>& v) {
                // A state without a value empties the list, so a position coming from QML has to
                // be checked against the current one.
                specials_ = v.hasValue() ? v.value() : QList<SonderstundeRow>();
                emit specialsChanged();
            },
            true);
    }
    reload();
}

SubjectPickerModel::~SubjectPickerModel() = default;

QString SubjectPickerModel::paste() const {
    return options_.paste ? AppLocalizations::of().entryPaste(*options_.paste) : QString();
}

// Each call takes a new number from loads_, and the callback compares its own with the latest.
// After two quick calls the loads are 1 and 2; the result of load 1 finds loads_ at 2 and is
// dropped, whichever finishes first.
void SubjectPickerModel::reload() {
    loading_ = true;
    loadError_.clear();
    emit groupsChanged();
    const int load = ++loads_;
    sql::deliver(loadClassGroups(container_->read(contentRepositoryProvider), schoolYear_, options_.forPart), this,
                 [this, load](QFuture<QList<ClassGroup>> done) {
                     if (load != loads_) return;
                     try {
                         // result() rethrows a failure of the coroutine. The assignment then does
                         // not happen, so groups_ keeps what an earlier load delivered and
                         // loadError_ tells of the failure.
                         groups_ = done.result();
                     } catch (...) {
                         loadError_ = u"Konnte nicht geladen werden: "_s + writeFeedback::errorText(std::current_exception());
                     }
                     loading_ = false;
                     emit groupsChanged();
                 });
}

// The rows carry no ids: pickSubject gets their positions, so the order here must stay that of
// groups_ and its subjects.
QVariantList SubjectPickerModel::groups() const {
    QVariantList out;
    for (const auto& g : groups_) {
        QVariantList subjects;
        for (const auto& s : g.subjects) {
            const auto grade = gradeOfDetail(s.detail);
            subjects << QVariantMap{{u"title"_s, titleOrDash(s.title)},
                                    {u"color"_s, s.color ? QVariant(double(*s.color)) : QVariant::fromValue(nullptr)},
                                    {u"grade"_s, grade ? AppLocalizations::of().contentStufe(*grade) : QString()}};
        }
        out << QVariantMap{{u"title"_s, titleOrDash(g.klasse.title)}, {u"subjects"_s, subjects}};
    }
    return out;
}

bool SubjectPickerModel::noSubjects() const {
    // False while loading and without any class, so true means that there are loaded classes and
    // all of them lack subjects.
    if (loading_ || groups_.isEmpty()) return false;
    for (const auto& g : groups_)
        if (!g.subjects.isEmpty()) return false;
    return true;
}

QVariantList SubjectPickerModel::specials() const {
    QVariantList out;
    for (const auto& s : specials_)
        out << QVariantMap{{u"title"_s, titleOrDash(s.title)},
                           {u"color"_s, s.color ? QVariant(double(*s.color)) : QVariant::fromValue(nullptr)}};
    return out;
}

void SubjectPickerModel::pickSubject(int group, int subject) {
    if (group < 0 || group >= groups_.size() || subject < 0 || subject >= groups_[group].subjects.size()) return;
    choice_ = SubjectChoice{LessonChoice{groups_[group].klasse, groups_[group].subjects[subject], std::nullopt}};
}

void SubjectPickerModel::pickSpecial(int index) {
    if (index >= 0 && index < specials_.size()) choice_ = SpecialChoice{specials_[index]};
}

void SubjectPickerModel::pickPaste() {
    if (options_.paste) choice_ = PasteChoice{};
}

void SubjectPickerModel::openLibrary() { container_->read(routerProvider)->go(appRoutePath(AppRoute::lessons)); }

namespace {

// colourForNew, the dialog, add: the new row, or none when the dialog was dismissed or the panel went.
QFuture<std::optional<SonderstundeRow>> createSpecialPeriod(QPointer<SubjectPickerModel> panel,
                                                            QPointer<QQuickItem> context,
                                                            std::shared_ptr<SpecialPeriodRepository> repository,
                                                            QStringList titles) {
    const qint64 colour = co_await repository->colourForNew();
    // Panel and context may have been destroyed during the wait; then nothing is asked or added.
    if (!panel || !context) co_return std::nullopt;
    const std::optional<qint64> offered = colour;
    // Left empty, since a title would make the dialog edit a period instead of asking for a new
    // one.
    const std::optional<QString> newPeriod;
    const QFuture<std::optional<SpecialPeriodChoice>> asked = showSpecialPeriodDialog(context.data(), offered, titles, newPeriod);
    const std::optional<SpecialPeriodChoice> choice = co_await asked;
    if (!choice) co_return std::nullopt;
    // The panel is not checked again here: once the dialog is confirmed, the period is added even
    // if the panel has gone.
    const SonderstundeRow row = co_await repository->add(choice->color, choice->title);
    co_return row;
}

}  // namespace

void SubjectPickerModel::addSpecialPeriod(QQuickItem* context) {
    QStringList titles;
    for (const auto& s : specials_) titles << s.title;
    sql::deliver(createSpecialPeriod(this, context, container_->read(specialPeriodRepositoryProvider), titles), this,
                 [this](QFuture<std::optional<SonderstundeRow>> done) {
                     try {
                         const auto row = done.result();
                         if (!row) return;
                         // Stored before picked() is emitted, because the panel closes on that
                         // signal and the choice is read afterwards.
                         choice_ = SpecialChoice{*row};
                         emit picked();
                     } catch (...) {
                         loadError_.clear();
                         writeFeedback::showFailure(SnackBarController::of(this), std::current_exception());
                     }
                 });
}

// ---- Opening

QFuture<std::optional<SlotChoice>> showSubjectPicker(QQuickItem* context, std::optional<FlyOutOrigin> origin,
                                                     std::optional<QString> schoolYear, QString title,
                                                     SubjectPickerOptions options) {
    // A guarded pointer, because the item can be destroyed while an overlay is open; the raw
    // context is used only up to the first wait.
    QPointer<QQuickItem> caller(context);
    state::ProviderContainer* container = context ? AppScope::of(context) : nullptr;
    if (!container) co_return std::nullopt;
    auto* model = new SubjectPickerModel(*container, schoolYear, title, options);
    keepWithWindow(model, context);
    QPointer<SubjectPickerModel> panel(model);
    QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    if (origin) properties.insert(u"origin"_s, QVariant::fromValue(*origin));
    const QString route = origin ? u"SubjectPickerFlyOut.qml"_s : u"SubjectPickerSheet.qml"_s;
    const QVariant answer = co_await openOverlay(context, route, properties);
    releaseAfterClosing(panel);
    const QVariantMap result = answer.toMap();
    // An empty map means dismissal. A choice already stored in the model does not count by itself,
    // so picking and then dismissing returns none.
    if (result.isEmpty() || !panel || !panel->choice()) co_return std::nullopt;
    const SlotChoice choice = *panel->choice();
    const auto* subject = std::get_if<SubjectChoice>(&choice);
    // A special period or the paste choice is final even with toLesson, as only a subject can lead
    // to a lesson.
    if (!result.value(u"toLesson"_s).toBool() || !subject) co_return choice;
    if (!caller) co_return std::nullopt;
    LessonPickerOptions lessonOptions;
    lessonOptions.from = origin;
    lessonOptions.offerSubjectOnly = true;
    QQuickItem* at = caller.data();
    const std::optional<LessonChoice> lesson = co_await showLessonPicker(
        at, schoolYear, subject->choice.fach.id, subject->choice.klasse.id, options.week, lessonOptions);
    if (!lesson) co_return std::nullopt;
    // The lesson picker's answer replaces the first choice as a whole, klasse and fach included.
    co_return SubjectChoice{*lesson};
}

void SubjectPickers::show(QQuickItem* context, const QVariant& origin, const QVariant& schoolYear, const QString& title,
                          const QVariantMap& options, const QJSValue& done) {
    SubjectPickerOptions o;
    const QVariantMap part = options.value(u"forPart"_s).toMap();
    if (!part.isEmpty()) o.forPart = PartTarget{part.value(u"klasseId"_s).toString(), part.value(u"stufe"_s).toInt()};
    o.offerLessons = options.value(u"offerLessons"_s).toBool();
    const QVariant paste = options.value(u"paste"_s);
    if (paste.isValid() && !paste.isNull()) o.paste = paste.toString();
    const QVariant subtitle = options.value(u"subtitle"_s);
    if (subtitle.isValid() && !subtitle.isNull()) o.subtitle = subtitle.toString();
    const QDate week = QDate::fromString(options.value(u"week"_s).toString(), Qt::ISODate);
    // A missing or unreadable date leaves the week unset.
    if (week.isValid()) o.week = DateTime::utcMidnight(week);
    const std::optional<FlyOutOrigin> from =
        origin.canConvert<FlyOutOrigin>() ? std::optional(origin.value<FlyOutOrigin>()) : std::nullopt;
    // Undefined, null and an empty string all stand for every school year.
    const std::optional<QString> year =
        schoolYear.isValid() && !schoolYear.isNull() && !schoolYear.toString().isEmpty() ? std::optional(schoolYear.toString())
                                                                                        : std::nullopt;
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    sql::deliver(showSubjectPicker(context, from, year, title, o), this,
                 [engine, done](QFuture<std::optional<SlotChoice>> f) {
                     // Stays empty on dismissal and on failure alike; done then gets an empty
                     // value.
                     std::optional<SlotChoice> choice;
                     try {
                         choice = f.result();
                     } catch (...) {
                     }
                     callBack(engine, done, choice ? QVariant(slotChoiceMap(*choice)) : QVariant());
                 });
}
