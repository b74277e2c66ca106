#pragma once

// The lesson page: watches the lesson of its key and the settings row, shows loading, error or "gone"
// until both arrived, and then keeps one editor state per loaded lesson id. After the first load the
// page never falls back: a reload keeps the editor, and a later failure shows as a message beside it.

#include "data/repositories/content_owner.h"
#include "data/services/database/tables.h"
#include "domain/models/editable_lesson.h"
#include "lesson_editor_state.h"
#include "platform/state/async_value.h"
#include "platform/routing/router.h"
#include "platform/state/provider.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class LessonDetailModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString lessonKey READ lessonKey WRITE setLessonKey NOTIFY keyChanged)
    Q_PROPERTY(bool isLesson READ isLesson WRITE setIsLesson NOTIFY keyChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    Q_PROPERTY(LessonEditorState* editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(int lessonLoads READ lessonLoads NOTIFY statusChanged)
    // The router's key of this page, whose leaving the editor guards, and whether the narrow layout shows.
    Q_PROPERTY(QString routeKey READ routeKey WRITE setRouteKey NOTIFY keyChanged)
    Q_PROPERTY(bool narrow MEMBER narrow_ NOTIFY keyChanged)

public:
    enum Status { Loading, Failed, Missing, Ready };
    Q_ENUM(Status)

    explicit LessonDetailModel(QObject* parent = nullptr);
    ~LessonDetailModel() override;
    void classBegin() override {}
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    QString lessonKey() const { return key_.id; }
    void setLessonKey(const QString& id);
    bool isLesson() const { return key_.isLesson; }
    void setIsLesson(bool on);
    Status status() const { return status_; }
    QString errorText() const { return errorText_; }
    LessonEditorState* editor() const { return editor_; }
    // Lessons delivered so far (the benchmark checks a reload builds no document again).
    int lessonLoads() const { return loads_; }

    QString routeKey() const { return routeKey_ ? QString::number(routeKey_) : QString(); }
    void setRouteKey(const QString& key);
    // Every way out asks this first (through the router): true when the page may go now. Otherwise it
    // closes the margin panel or asks "Änderungen verwerfen?", and carries out `proceed` on "Verwerfen".
    bool allowLeave(const std::function<void()>& proceed);

signals:
    void keyChanged();
    void statusChanged();
    void editorChanged();

private:
    void subscribe();
    void show();
    void makeEditor(const EditableLesson& lesson);
    void reload();
    void watchMaterials();

    state::ProviderContainer* container_ = nullptr;
    ContentOwner key_;
    bool complete_ = false;
    std::vector<state::Subscription> subscriptions_;
    state::Subscription materials_;
    ContentOwner materialsOwner_;
    bool materialsWatched_ = false;
    std::optional<AsyncValue<std::optional<EditableLesson>>> lessonValue_;
    std::optional<AsyncValue<EinstellungenRow>> settingsValue_;
    Status status_ = Loading;
    QString errorText_;
    QPointer<LessonEditorState> editor_;
    int loads_ = 0;
    quint64 routeKey_ = 0;
    // Held apart from the container: a deferred delete may run after the container has gone.
    std::weak_ptr<routing::Router> router_;
    bool narrow_ = false;
};
