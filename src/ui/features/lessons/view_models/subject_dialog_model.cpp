/*
 * Keeps the dialog's name, colour and suggestions in step while answers arrive asynchronously.
 * classBegin finds the container, and componentComplete starts the first colour and name reads
 * once QML has set the initial properties, so the grade is already known. Later name changes ask
 * for a fresh colour until the user picks one. All properties share the changed signal.
 */
#include "ui/features/lessons/view_models/subject_dialog_model.h"

#include "domain/subject_suggestions.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/features/lessons/view_models/library_rules.h"
#include "ui/features/lessons/view_models/state_curriculum.h"

SubjectDialogModel::SubjectDialogModel(QObject* parent) : QObject(parent) {}

void SubjectDialogModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void SubjectDialogModel::attach(state::ProviderContainer& container) {
    // A second call is ignored, which keeps the changed signal from being connected twice.
    if (container_) return;
    container_ = &container;
    connect(container.read(stateCurriculumProvider).get(), &StateCurriculum::changed, this, &SubjectDialogModel::changed);
}

void SubjectDialogModel::componentComplete() {
    if (!container_) return;
    // Asks with an empty title so that a colour can be shown before anything is typed.
    suggest(QString());
    sql::deliver(container_->read(contentRepositoryProvider)->subjectNames(gradeArg()), this, [this](QFuture<SubjectNames> f) {
        try {
            names_ = f.result();
        } catch (...) {
            return;  // no names: the built-in lists still help
        }
        emit changed();
    });
}

void SubjectDialogModel::setGrade(int g) {
    if (g == grade_) return;
    grade_ = g;
    emit changed();
}

void SubjectDialogModel::setText(const QString& t) {
    const QString clean = t;
    // When a field writes back the name that choose has just stored, this stops a second colour
    // request.
    if (clean == text_) return;
    text_ = clean;
    emit changed();
    if (!picked_) suggest(text_);
}

// A double holds every 32-bit ARGB value exactly, and the nullptr variant reaches QML as null.
QVariant SubjectDialogModel::color() const { return color_ ? QVariant(double(*color_)) : QVariant::fromValue(nullptr); }

QStringList SubjectDialogModel::suggestions() const {
    std::optional<QStringList> extra;
    if (container_ && grade_ > 0) {
        // While the curriculum is loading or has failed, extra stays unset and the list is built
        // from the other sources.
        if (const auto c = container_->read(stateCurriculumProvider)->current()) extra = subjectsTaughtAt(c->plans, c->state, grade_);
    }
    return subjectSuggestions(names_.elsewhere, extra, names_.here, text_);
}

void SubjectDialogModel::choose(const QString& name) {
    text_ = name;
    emit changed();
    if (!picked_) suggest(name);
}

void SubjectDialogModel::pick(const QVariant& argb) {
    if (!argb.isValid() || argb.isNull()) return;
    picked_ = true;
    color_ = qint64(argb.toDouble());
    emit changed();
}

QVariant SubjectDialogModel::result() const {
    const QString title = library::cleanName(text_);
    // A name of blanks or line breaks alone is empty after cleaning and gives null, in line with
    // canSubmit.
    if (title.isEmpty()) return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("color"), color()}};
}

void SubjectDialogModel::suggest(const QString& title) {
    if (!container_) return;
    // Each request keeps its own number: if request 2 answers after request 3 has gone out, 2 no
    // longer equals request_ and its colour is dropped.
    const int r = ++request_;
    sql::deliver(container_->read(contentRepositoryProvider)->colourForNewSubject(title, gradeArg()), this,
                 [this, r](QFuture<qint64> f) {
                     // Only the answer to the latest request counts, and never after a pick.
                     if (picked_ || r != request_) return;
                     try {
                         color_ = f.result();
                     } catch (...) {
                         // A failed read leaves the previous colour standing.
                         return;
                     }
                     emit changed();
                 });
}
