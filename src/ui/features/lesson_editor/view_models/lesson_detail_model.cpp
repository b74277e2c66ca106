/*
 * Joins two watched values, the lesson and the settings row, into one page status and one editor.
 * A delivery is stored in lessonValue_ or settingsValue_ and then runs show(), which decides from
 * both together whether to build, fill, update or keep the editor. Nothing is subscribed until a
 * container is attached and the component is complete; a new lesson key or kind subscribes afresh.
 * A separate subscription feeds the editor's material counts, and a leave guard at the router
 * passes the question of leaving on to the editor.
 */
#include "lesson_detail_model.h"

#include "data/repositories/lesson_repository.h"
#include "data/repositories/link_repository.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/settings_repository.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

using namespace Qt::StringLiterals;

LessonDetailModel::LessonDetailModel(QObject* parent) : QObject(parent) {}

// The guard goes first, then the subscriptions, so no delivery can reach an editor that is being
// deleted. The editor is deleted here rather than with the QObject children, which go only after
// this class's own members are destroyed.
LessonDetailModel::~LessonDetailModel() {
    if (const auto router = router_.lock(); router && routeKey_) router->setLeaveGuard(routeKey_, {});
    materials_.reset();
    subscriptions_.clear();
    delete editor_.data();
}

void LessonDetailModel::componentComplete() {
    // Set before attach(), because subscribe() returns at once while this is false.
    complete_ = true;
    if (auto* c = AppScope::of(this)) attach(*c);
}

void LessonDetailModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    subscribe();
    // Passing the present key again registers the guard that could not be set while there was no
    // container; as the key is unchanged, no signal follows.
    setRouteKey(routeKey());
}

void LessonDetailModel::setRouteKey(const QString& key) {
    // Empty or non-numeric text gives 0, which stands for no route. Going from "7" to "9" clears
    // the guard of 7 and sets one for 9; going to "" only clears.
    const quint64 next = key.toULongLong();
    if (container_) {
        auto router = container_->read(routerProvider);
        router_ = router;
        if (routeKey_ && routeKey_ != next) router->setLeaveGuard(routeKey_, {});
        if (next) {
            const QPointer<LessonDetailModel> self(this);
            router->setLeaveGuard(next, [self](routing::Router::Road, const std::function<void()>& proceed) {
                // The router may keep the guard longer than the model lives; once the model is
                // gone, leaving is allowed.
                return !self || self->allowLeave(proceed);
            });
        }
    }
    if (next == routeKey_) return;
    routeKey_ = next;
    emit keyChanged();
}

bool LessonDetailModel::allowLeave(const std::function<void()>& proceed) {
    // Without an editor there is no text to lose. With one, either the drafts are committed and
    // the page goes now, or the answer is no for the moment and askLeave() runs `proceed` later if
    // the user agrees.
    if (!editor_) return true;
    if (editor_->mayLeave(narrow_)) {
        editor_->commitDrafts();
        return true;
    }
    editor_->askLeave(narrow_, proceed);
    return false;
}

void LessonDetailModel::setLessonKey(const QString& id) {
    if (id == key_.id) return;
    key_.id = id;
    emit keyChanged();
    subscribe();
}

void LessonDetailModel::setIsLesson(bool on) {
    if (on == key_.isLesson) return;
    key_.isLesson = on;
    emit keyChanged();
    subscribe();
}

void LessonDetailModel::subscribe() {
    // Properties set before completion only fill key_; the first real subscription then sees the
    // whole key.
    if (!container_ || !complete_) return;
    if (editor_ && editor_->blank()) {  // made for the key before
        editor_->deleteLater();
        editor_ = nullptr;
        emit editorChanged();
    }
    // The old values are dropped with their subscriptions, so show() cannot pair the settings with
    // the lesson of the former key. A filled editor stays until the new lesson arrives.
    subscriptions_.clear();
    lessonValue_.reset();
    settingsValue_.reset();
    // A library lesson's materials and links are read before the lesson itself: their lines are then
    // made while the page still loads, not in the frame that first shows the lesson.
    if (key_.isLesson) {
        subscriptions_.push_back(container_->listen<AsyncValue<QList<MaterialItemRow>>>(
            materialProvider(key_), [](const AsyncValue<QList<MaterialItemRow>>&) {}, false));
        subscriptions_.push_back(container_->listen<AsyncValue<QList<StundenLinkRow>>>(
            linksProvider(key_), [](const AsyncValue<QList<StundenLinkRow>>&) {}, false));
    }
    subscriptions_.push_back(container_->listen<AsyncValue<std::optional<EditableLesson>>>(
        editableLessonProvider(key_),
        [this](const AsyncValue<std::optional<EditableLesson>>& v) {
            lessonValue_ = v;
            show();
        },
        true));
    subscriptions_.push_back(container_->listen<AsyncValue<EinstellungenRow>>(
        settingsProvider,
        [this](const AsyncValue<EinstellungenRow>& v) {
            settingsValue_ = v;
            show();
        },
        true));
}

void LessonDetailModel::show() {
    const auto setStatus = [this](Status s, QString text = {}) {
        // Status and text are compared as a pair, and the text defaults to empty, so leaving
        // Failed also clears the old error.
        if (s == status_ && text == errorText_) return;
        status_ = s;
        errorText_ = std::move(text);
        emit statusChanged();
    };
    const auto failure = [this](const QString& text) {
        if (auto* m = SnackBarController::of(this)) m->replaceCurrent({text, {}, {}, 4000});
    };
    // A blank editor is the page's frame, built while the lesson loads; it counts as loaded once filled.
    const bool loaded = editor_ && !editor_->blank();
    const bool lessonFailed = lessonValue_ && lessonValue_->hasError();
    const bool settingsFailed = settingsValue_ && settingsValue_->hasError();
    if (lessonFailed || settingsFailed) {
        const QString text = lessonFailed ? lessonValue_->errorMessage() : settingsValue_->errorMessage();
        // After the first load the editor and its unsaved text stay.
        if (loaded) {
            failure(text);
            // A failed reload must still end the input lock that a week-version action left on.
            editor_->lessonReread();
        } else {
            setStatus(Failed, text);
        }
        return;
    }
    if (!lessonValue_ || !lessonValue_->hasValue() || !settingsValue_ || !settingsValue_->hasValue()) {
        if (loaded) return;
        setStatus(Loading);
        // The editor's constructor needs the settings, so the frame waits for them but not for the
        // lesson.
        if (!editor_ && settingsValue_ && settingsValue_->hasValue()) makeEditor(EditableLesson{});
        return;
    }
    const std::optional<EditableLesson>& lesson = lessonValue_->value();
    if (!lesson) {
        if (loaded) editor_->lessonReread();
        setStatus(Missing);
        return;
    }
    ++loads_;
    // The same id updates the editor in place and leaves its texts alone; another id, as after a
    // week-version action, gets a new editor below.
    if (loaded && editor_->lessonId() == lesson->id) {
        editor_->updateLesson(*lesson);
        editor_->updateSettings(settingsValue_->value());
        editor_->lessonReread();
    } else if (editor_ && editor_->blank()) {
        // A library lesson's material owner is known from the key: its counts come before the texts, so the
        // margin's marks are made once, with both.
        if (key_.isLesson) watchMaterials();
        editor_->open(*lesson, settingsValue_->value());
    } else {
        makeEditor(*lesson);
    }
    // Runs after every branch, as the material owner can change with the lesson's facts.
    watchMaterials();
    setStatus(Ready);
}

void LessonDetailModel::makeEditor(const EditableLesson& lesson) {
    LessonEditorState* old = editor_;
    // The settings must have arrived; show() checks this before both of its calls. The old editor
    // is deleted later, after editorChanged has moved the views to the new one.
    editor_ = new LessonEditorState(*container_, key_, lesson, settingsValue_->value(), this);
    connect(editor_, &LessonEditorState::reloadRequested, this, &LessonDetailModel::reload);
    connect(editor_, &LessonEditorState::settingsChanged, this, &LessonDetailModel::watchMaterials);
    emit editorChanged();
    if (old) old->deleteLater();
}

void LessonDetailModel::reload() {
    if (container_) container_->invalidate(editableLessonProvider(key_));
}

void LessonDetailModel::watchMaterials() {
    // The margin counts the open materials only while "Material" is on; otherwise it reads nothing.
    if (!editor_ || !editor_->showMaterial()) {
        materials_.reset();
        materialsWatched_ = false;
        if (editor_) editor_->setMaterialCounts(0, 0);
        return;
    }
    const ContentOwner owner = editor_->materialOwner();
    // The flag is needed besides the owner: after "Material" was off and on again, materialsOwner_
    // still equals the owner although nothing is watched.
    if (materialsWatched_ && owner == materialsOwner_) return;
    materialsOwner_ = owner;
    materialsWatched_ = true;
    const QPointer<LessonDetailModel> self(this);
    materials_ = container_->listen<AsyncValue<QList<MaterialItemRow>>>(
        materialProvider(owner),
        [self](const AsyncValue<QList<MaterialItemRow>>& v) {
            if (!self || !self->editor_) return;
            const QList<MaterialItemRow> items = v.hasValue() ? v.value() : QList<MaterialItemRow>();
            int open = 0;
            // Three items with one done give 2 open of 3; while loading or after an error the list
            // is empty and both counts are 0.
            for (const auto& i : items) open += i.erledigt ? 0 : 1;
            self->editor_->setMaterialCounts(open, int(items.size()));
        },
        true);
}
