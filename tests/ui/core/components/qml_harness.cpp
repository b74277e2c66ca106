/*
 * Loads a QML page given as text into a real window and lets tests find things in it, wait for
 * them, type and measure pixels. The constructor sets up the application, engine and page and
 * returns once the window is shown and active or a wait for that has run out. The lookups search
 * the live window on each call and give null when there is none. The wait functions repeat a
 * lookup while events run, and report a time-out as a failure at the caller's line.
 */
#include "qml_harness.h"

#include "temp_dir.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"

#include <QQmlComponent>
#include <QTest>

#include <gtest/gtest.h>

// A page that cannot be created, is no window or is never shown leaves `window_` null, so the
// lookups find nothing. A window that is shown but not active is reported and kept.
QmlHarness::QmlHarness(const QByteArray& qml, state::ProviderContainer* container) {
    prepareApplication();
    engine_ = std::make_unique<QQmlApplicationEngine>();
    // The module's qmldir sits at qrc:/Mirvo/; pages outside it find the module's QML types through it.
    engine_->addImportPath(QStringLiteral("qrc:/"));
    // What the page may use has to be installed before `create()`, because its bindings already
    // run there.
    messenger_.install(*engine_);
    if (container) AppScope::install(*engine_, *container);
    component_ = std::make_unique<QQmlComponent>(engine_.get());
    // The URL only names the page in error messages and serves as base for relative paths; the
    // content is the text passed in.
    component_->setData(qml, QUrl(QStringLiteral("qrc:/test/Harness.qml")));
    QObject* root = component_->create();
    if (!root) {
        for (const QQmlError& e : component_->errors()) qWarning().noquote() << e.toString();
        return;
    }
    // `create()` leaves the object to its caller; as a child of the engine it goes with the engine
    // at the latest.
    root->setParent(engine_.get());
    root_ = root;
    window_ = qobject_cast<QQuickWindow*>(root);
    if (window_ && !QTest::qWaitForWindowExposed(window_)) {
        ADD_FAILURE() << "The test window was not shown within 5 s";
        window_ = nullptr;
    }
    if (window_) {
        window_->requestActivate();
        // Key events go to the active window only.
        if (!QTest::qWaitForWindowActive(window_, kSettleMs))
            ADD_FAILURE() << "The test window did not become active within " << kSettleMs << " ms";
    }
}

QmlHarness::~QmlHarness() {
    // The views go while their engine still lives, and so does what was deleted later: a layer effect read
    // after its engine has gone warns. Then the engine, then what it deleted later.
    delete root_.data();
    // Objects given to `deleteLater()` otherwise wait for an event loop; this deletes them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
// Looks at the item itself, then at its children in depth, so the first of several items with the
// same name wins. It follows the visual tree, not QObject ownership.
QQuickItem* findIn(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name)) return found;
    return nullptr;
}
}  // namespace

QQuickItem* QmlHarness::find(const QString& objectName) const {
    if (!window_) return nullptr;
    if (QQuickItem* found = findIn(window_->contentItem(), objectName)) return found;
    // Popups live in the overlay, which is not below the content item.
    for (QObject* o : window_->findChildren<QQuickItem*>()) {
        if (auto* item = qobject_cast<QQuickItem*>(o); item && item->objectName() == objectName) return item;
    }
    return nullptr;
}

// Falls back to the QObject tree for things that are not items; if an item has the same name, the
// item is returned.
QObject* QmlHarness::findObject(const QString& objectName) const {
    if (!window_) return nullptr;
    if (QQuickItem* item = find(objectName)) return item;
    return window_->findChild<QObject*>(objectName);
}

QObject* QmlHarness::findPopup(const QString& objectName) const {
    if (!window_) return nullptr;
    // A popup's item is a child item of the overlay; its QObject parent is the popup.
    QList<QQuickItem*> items{window_->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeLast();
        // The match is on the owner of an item, and only if that owner is not an item itself, so
        // an ordinary item of the same name is never taken for a popup.
        if (QObject* owner = item->parent(); owner && !qobject_cast<QQuickItem*>(owner) && owner->objectName() == objectName)
            return owner;
        items << item->childItems();
    }
    return nullptr;
}

// Needs a window, so call it only once the page has loaded. A later picture of the same name
// replaces the file.
QImage QmlHarness::shot(const QString& name) {
    QTest::qWait(120);  // a frame or two after the last change
    const QImage image = window_->grabWindow();
    image.save(testArtifactsDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

namespace {
// Fails the running test at the caller's line when a wait ran out.
bool reported(bool arrived, int ms, const SourceLocation& at, const std::string& what) {
    // This failure does not end the test, so callers must check the result before they use what
    // they waited for.
    if (!arrived) ADD_FAILURE_AT(at.file_name(), int(at.line())) << "Waited " << ms << " ms in vain for " << what;
    return arrived;
}
std::string quoted(const QString& name) { return "\"" + name.toStdString() + "\""; }
}  // namespace

bool waitUntil(const std::function<bool()>& condition, int ms, SourceLocation at) {
    return reported(QTest::qWaitFor(condition, ms), ms, at, "the condition given here");
}

QQuickItem* waitFor(const QmlHarness& harness, const QString& objectName, int ms, SourceLocation at) {
    QQuickItem* found = nullptr;
    // Each try stores its result in `found`, so after a time-out it is null from the last try.
    reported(QTest::qWaitFor([&] { return (found = harness.find(objectName)) != nullptr; }, ms), ms, at,
             "the item " + quoted(objectName));
    return found;
}

// Null also when the popup is there but not fully open in time: `opened` turns true only after the
// enter transition, so a click that follows does not aim at something still moving.
QObject* waitForOpened(const QmlHarness& harness, const QString& popupName, int ms, SourceLocation at) {
    QObject* found = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        found = harness.findPopup(popupName);
        return found && found->property("opened").toBool();
    }, ms);
    reported(opened, ms, at, "the popup " + quoted(popupName) + " to open");
    return opened ? found : nullptr;
}

QQuickItem* waitForSettled(const QmlHarness& harness, const QString& routeName, int ms, SourceLocation at) {
    QQuickItem* found = nullptr;
    const bool settled = QTest::qWaitFor([&] {
        found = harness.find(routeName);
        return found && found->property("settled").toBool();
    }, ms);
    reported(settled, ms, at, "the route " + quoted(routeName) + " to open fully");
    // As with popups, a route that was found but has not settled is not handed out.
    return settled ? found : nullptr;
}

// Asks both lookups, so one call serves for items and popups alike; a name that never existed
// counts as gone at once.
bool waitForGone(const QmlHarness& harness, const QString& objectName, int ms, SourceLocation at) {
    return reported(QTest::qWaitFor([&] { return !harness.find(objectName) && !harness.findPopup(objectName); }, ms), ms,
                    at, "no item or popup " + quoted(objectName) + " to be left");
}

void typeText(QWindow* window, const QString& text) {
    // The character travels as the event's text with no key code, so umlauts work without a key of
    // their own, but handlers that look for a certain key do not respond.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Gives the place of the popup's background in the scene; a null popup, or one without a
// background item, gives an empty rectangle.
QRectF popupPaper(QObject* popup) {
    auto* paper = popup ? popup->property("background").value<QQuickItem*>() : nullptr;
    return paper ? paper->mapRectToScene(paper->boundingRect()) : QRectF();
}

// Only the part of the area inside the image counts. Without any overlap the result is -1, which
// no mean can be, as lightness runs from 0 to 255.
int meanLightness(const QImage& image, const QRect& area) {
    const QRect r = area & image.rect();
    if (r.isEmpty()) return -1;
    // A 64-bit sum, as an `int` would overflow from about 8.4 million white pixels on (255 each).
    qint64 sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) sum += image.pixelColor(x, y).lightness();
    // The fraction is dropped: one black and one white pixel give 255 / 2 = 127.
    return int(sum / (qint64(r.width()) * r.height()));
}
