#pragma once

// The profile card of a signed-in teacher: the stored display name and picture, saving a typed name,
// choosing and removing the picture.

#include "platform/state/provider.h"
#include "ui/core/models/typed_draft.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

// A picture file larger than this is refused unread.
inline constexpr qint64 kMaxPictureFileBytes = 40 * 1024 * 1024;

class ProfileCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString storedName READ storedName NOTIFY delivered)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY delivered)
    Q_PROPERTY(QString userLabel READ userLabel NOTIFY delivered)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The teacher has changed the name field's text since it was last filled or saved.
    Q_PROPERTY(bool nameEdited READ nameEdited NOTIFY nameEditedChanged)

public:
    explicit ProfileCardModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    // The stored display name, "" without a row.
    QString storedName() const;
    bool hasPicture() const;
    // The signed-in user's label: the name field's hint.
    QString userLabel() const;
    bool busy() const { return busy_; }
    bool nameEdited() const { return draft_.edited(); }

    // The name field's text as the teacher changed it (typing, pasting, cutting).
    Q_INVOKABLE void editName(const QString& text);
    // Writes what the teacher typed, trimmed, when it differs from the stored name; a failure is told.
    // Before the stored profile has arrived the save waits for it. A text the field was only filled
    // with is never written: not the empty start of a card made before its profile arrived, nor an
    // older name a sync has replaced meanwhile.
    Q_INVOKABLE void saveName();
    Q_INVOKABLE void choosePicture(QQuickItem* context);
    Q_INVOKABLE void removePicture();

signals:
    // A new profile value arrived (a write here or a sync pull).
    void delivered();
    void busyChanged();
    void nameEditedChanged();

private:
    void setBusy(bool busy);
    void pictureFailed(const QString& reason);

    state::ProviderContainer* container_ = nullptr;
    state::Subscription row_, user_;
    bool loaded() const;

    bool busy_ = false;
    TypedDraft draft_;
};
