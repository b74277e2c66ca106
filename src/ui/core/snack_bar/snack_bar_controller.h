#pragma once

// The root view's snack-bar messenger: one bar at a time with a text, an optional action and a
// duration after which it closes; later requests wait their turn. `SnackBarHost.qml` draws it.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>

struct SnackBarRequest {
    QString text;
    QString actionLabel;  // empty: no action
    std::function<void()> action;
    int durationMs = 4000;
};

class SnackBarController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY currentChanged)
    Q_PROPERTY(bool mounted READ mounted WRITE setMounted NOTIFY mountedChanged)

public:
    explicit SnackBarController(QObject* parent = nullptr);

    void show(SnackBarRequest request);
    // Closes the bar shown now; the next waiting one follows.
    Q_INVOKABLE void hideCurrent();
    Q_INVOKABLE void triggerAction();

    bool showing() const { return current_.has_value(); }
    QString text() const { return current_ ? current_->text : QString(); }
    QString actionLabel() const { return current_ ? current_->actionLabel : QString(); }
    int durationMs() const { return current_ ? current_->durationMs : 0; }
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
