#pragma once

// The root view's state: the router, the theme from the theme mode, the one-time update check whose
// result shows as a snack bar, and whether the database could be opened (if not, the root view shows
// an error page in place of the shell; a later storage problem shows as a snack bar).

#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/theme/theme_data.h"

#include "data/services/database/database_status.h"
#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantAnimation>

#include <optional>
#include <QtQml/qqmlregistration.h>

#include <QWindow>

class MirvoAppModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(ThemeData theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(SnackBarController* messenger READ messenger CONSTANT)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY attachedChanged)
    Q_PROPERTY(bool databaseFailed READ databaseFailed NOTIFY databaseChanged)
    Q_PROPERTY(QString databaseProblemTitle READ databaseProblemTitle CONSTANT)
    Q_PROPERTY(QString databaseProblemText READ databaseProblemText NOTIFY databaseChanged)
    Q_PROPERTY(QString databaseFilePath READ databaseFilePath NOTIFY databaseChanged)

public:
    explicit MirvoAppModel(QObject* parent = nullptr);
    ~MirvoAppModel() override;
    // Attaches to the engine's container as soon as the object exists, before any binding reads it.
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    static QString title() { return QStringLiteral("Kastrino"); }
    bool dark() const { return dark_; }
    // The theme shown: after a change of the theme mode every colour moves to the new theme within
    // 200 ms, linearly.
    ThemeData theme() const { return shown_; }
    SnackBarController* messenger() const { return messenger_; }
    bool reducedMotion() const;

    bool databaseFailed() const { return databaseFailure_.has_value(); }
    static QString databaseProblemTitle();
    QString databaseProblemText() const;
    QString databaseFilePath() const { return databaseFailure_ ? databaseFailure_->filePath : QString(); }
    // Shows the database's folder in the file manager.
    Q_INVOKABLE void showDatabaseFolder();
    // Closing the window: false while a page guards unsaved edits (it asks, and closes the window itself
    // once the teacher lets the edits go).
    Q_INVOKABLE bool mayClose(QWindow* window);
    // Before the window is first shown: its size made to fit the screen's available area with its frame.
    Q_INVOKABLE void fitToScreen(QWindow* window);

signals:
    void themeChanged();
    void attachedChanged();
    void databaseChanged();

private:
    void setDark(bool dark);
    void watchDatabase();

    state::ProviderContainer* container_ = nullptr;
    SnackBarController* messenger_;
    std::vector<state::Subscription> subscriptions_;
    std::optional<DatabaseOpenFailure> databaseFailure_;
    bool dark_ = false;
    bool themeKnown_ = false;
    ThemeData shown_ = AppTheme::light();
    ThemeData from_;
    QVariantAnimation* transition_;
};

// Whether the platform asks for reduced animations; tests replace it.
extern const state::Provider<bool> reducedMotionProvider;
