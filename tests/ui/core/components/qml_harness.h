#pragma once

// Loads a piece of QML (a Window importing Mirvo) with the shared components, for the component
// tests: a messenger is installed on the engine, and a provider container when one is given.

#include "ui/core/snack_bar/snack_bar_controller.h"

#include "platform/state/provider.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <version>

// Where a wait was called from. clang 14 with GCC 12's library has no std::source_location (the sanitizer
// and fuzz builds use clang 14); the experimental one tells the same.
#ifdef __cpp_lib_source_location
#include <source_location>
using SourceLocation = std::source_location;
#else
#include <experimental/source_location>
using SourceLocation = std::experimental::source_location;
#endif

class QmlHarness {
public:
    explicit QmlHarness(const QByteArray& qml, state::ProviderContainer* container = nullptr);
    ~QmlHarness();

    bool ok() const { return window_ != nullptr; }
    QQuickWindow* window() const { return window_; }
    QQmlEngine& engine() { return *engine_; }
    SnackBarController& messenger() { return messenger_; }
    // Searches the visual item tree from the window's content item.
    QQuickItem* find(const QString& objectName) const;
    QObject* findObject(const QString& objectName) const;
    // A shown popup (dialog, menu) by its object name.
    QObject* findPopup(const QString& objectName) const;
    // Renders the window and saves it under the test artifacts.
    QImage shot(const QString& name);

private:
    SnackBarController messenger_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<QQmlComponent> component_;
    QQuickWindow* window_ = nullptr;
    QPointer<QObject> root_;
};

// Types the text into the window's focus item, one key click per character.
void typeText(QWindow* window, const QString& text);

// The waits below poll for a state, never sleep a fixed time; their limit is generous because
// the tests also run on a loaded machine. A wait whose state does not come in time fails the running
// test, saying what it waited for and where it was called; it still returns what it found, so the
// caller stops where going on would make no sense.
constexpr int kSettleMs = 10000;

bool waitUntil(const std::function<bool()>& condition, int ms = kSettleMs,
               SourceLocation at = SourceLocation::current());
// Until `item` (looked up by name each time) exists.
QQuickItem* waitFor(const QmlHarness& harness, const QString& objectName, int ms = kSettleMs,
                    SourceLocation at = SourceLocation::current());
// Until the popup (dialog, menu) of that name has finished opening; null when it did not.
QObject* waitForOpened(const QmlHarness& harness, const QString& popupName, int ms = kSettleMs,
                       SourceLocation at = SourceLocation::current());
// Until a fly-out or bottom-sheet route of that name is fully open (it takes input from then on).
QQuickItem* waitForSettled(const QmlHarness& harness, const QString& routeName, int ms = kSettleMs,
                           SourceLocation at = SourceLocation::current());
// Until no item or popup of that name is left.
bool waitForGone(const QmlHarness& harness, const QString& objectName, int ms = kSettleMs,
                 SourceLocation at = SourceLocation::current());

// Where a shown popup's paper lies in the window, and its mean lightness (0..255) in `image`: what a
// screenshot check of a dialog's place and theme needs.
QRectF popupPaper(QObject* popup);
int meanLightness(const QImage& image, const QRect& area);
