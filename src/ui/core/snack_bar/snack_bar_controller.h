#pragma once

// The root view's snack-bar messenger: one bar at a time with a text, an optional action and a
// duration after which it closes; later requests wait their turn. `SnackBarHost.qml` draws it.
// A persistent bar keeps its duration for show but stays until it is dismissed, replaced or used.

#include <QObject>
#include <QString>
#include <QJSValue>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>

struct SnackBarRequest {
    QString text;
    QString actionLabel;  // empty: no action
    std::function<void()> action;
    int durationMs = 4000;
    bool persist = false;
};

class QQmlEngine;

class SnackBarController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY currentChanged)
    Q_PROPERTY(bool persistent READ persistent NOTIFY currentChanged)
    Q_PROPERTY(bool mounted READ mounted WRITE setMounted NOTIFY mountedChanged)

public:
    explicit SnackBarController(QObject* parent = nullptr);

    // The messenger of the root view that `qmlObject`'s engine shows; null outside such an engine.
    static SnackBarController* of(const QObject* qmlObject);
    void install(QQmlEngine& engine);

    void show(SnackBarRequest request);
    // Hides the bar shown now and shows this one at once, ahead of any waiting ones.
    void replaceCurrent(SnackBarRequest request);
    // Closes the bar shown now; the next waiting one follows. Pages call it from a pointer-down filter.
    Q_INVOKABLE void hideCurrent();
    Q_INVOKABLE void triggerAction();
    // For views: `action` is a JS function or undefined; `replace` hides the current bar first.
    Q_INVOKABLE void showMessage(const QString& text, const QString& actionLabel = {}, const QJSValue& action = {},
                                 int durationMs = 4000, bool persist = false, bool replace = false);

    bool showing() const { return current_.has_value(); }
    QString text() const { return current_ ? current_->text : QString(); }
    QString actionLabel() const { return current_ ? current_->actionLabel : QString(); }
    int durationMs() const { return current_ ? current_->durationMs : 0; }
    bool persistent() const { return current_ && current_->persist; }
    // Set by the host view while it is on screen.
    bool mounted() const { return mounted_; }
    void setMounted(bool mounted);

signals:
    void currentChanged();
    void mountedChanged();

private:
    void next();

    std::optional<SnackBarRequest> current_;
    std::deque<SnackBarRequest> waiting_;
    QTimer timer_;
    bool mounted_ = false;
};
