#pragma once

// The two lists of a lesson's owner that are written at once, beside the editor's own save: the
// materials ("Material") and the files and web links ("Dateien & Links").

#include "data/repositories/content_owner.h"
#include "data/services/database/tables.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QObject>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Whether a path names a file or folder on this computer (safe local paths only, tested off the UI thread).
extern const state::ProviderFamily<AsyncValue<bool>, QString> fileHereProvider;

// Common part: the owner, set from QML, and the container of the view's window.
class OwnerListBase : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString ownerId READ ownerId WRITE setOwnerId NOTIFY ownerChanged)
    Q_PROPERTY(bool ownerIsLesson READ ownerIsLesson WRITE setOwnerIsLesson NOTIFY ownerChanged)
    // Where dialogs open and messages show.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext)

public:
    using QObject::QObject;
    void classBegin() override {}
    void componentComplete() override;
    void attach(state::ProviderContainer& container);
    QString ownerId() const { return owner_.id; }
    bool ownerIsLesson() const { return owner_.isLesson; }
    void setOwnerId(const QString& id);
    void setOwnerIsLesson(bool on);
    QQuickItem* context() const { return context_; }
    void setContext(QQuickItem* item) { context_ = item; }

signals:
    void ownerChanged();

protected:
    virtual void subscribe() = 0;
    void message(const QString& text, const QString& action = {}, std::function<void()> run = {}) const;
    state::ProviderContainer* container_ = nullptr;
    ContentOwner owner_;
    state::Subscription subscription_;
    QPointer<QQuickItem> context_;
    bool complete_ = false;
};

class MaterialListModel : public OwnerListBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool arrived READ arrived NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)

public:
    using OwnerListBase::OwnerListBase;
    bool arrived() const { return arrived_; }
    QString errorText() const { return error_; }
    QVariantList items() const;
    QString countText() const;
    Q_INVOKABLE void remove(const QString& id);

signals:
    void changed();

private:
    void subscribe() override;
    bool arrived_ = false;
    QString error_;
    QList<MaterialItemRow> rows_;
};

class LinkListModel : public OwnerListBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool arrived READ arrived NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)

public:
    using OwnerListBase::OwnerListBase;
    bool arrived() const { return arrived_; }
    QVariantList items() const;

    Q_INVOKABLE void addFiles();
    // True when the text is a web address; the dialog keeps itself open otherwise.
    Q_INVOKABLE bool isWebAddress(const QString& text) const;
    Q_INVOKABLE void addWeb(const QString& address, const QString& title);
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void reveal(const QString& id);
    Q_INVOKABLE void remove(const QString& id);
    Q_INVOKABLE void rename(const QString& id, const QString& title);
    Q_INVOKABLE void copy(const QString& id);
    // Whether a file link's name marks a program, which opens only after a question.
    static bool isProgram(const QString& path);

signals:
    void changed();

private:
    void subscribe() override;
    void checkFiles();
    const StundenLinkRow* row(const QString& id) const;
    void launch(const StundenLinkRow& link);
    bool arrived_ = false;
    QList<StundenLinkRow> rows_;
    // A file link counts as present until its check says otherwise.
    QHash<QString, bool> present_;
    QSet<QString> checking_;
};
