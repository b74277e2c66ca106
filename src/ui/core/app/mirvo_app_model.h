#pragma once

// The root view's state: the router, the theme from the theme mode, and the one-time update check
// whose result shows as a snack bar.

#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/theme/theme_data.h"

#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class MirvoAppModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(ThemeData theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(SnackBarController* messenger READ messenger CONSTANT)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY attachedChanged)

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

signals:
    void themeChanged();
    void attachedChanged();

private:
    void setDark(bool dark);

    state::ProviderContainer* container_ = nullptr;
    SnackBarController* messenger_;
    std::vector<state::Subscription> subscriptions_;
    bool dark_ = false;
    bool themeKnown_ = false;
    ThemeData shown_ = AppTheme::light();
    ThemeData from_;
    QVariantAnimation* transition_;
};

// Whether the platform asks for reduced animations; tests replace it.
extern const state::Provider<bool> reducedMotionProvider;
