#include "platform/desktop/freed_memory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define MIRVO_ASAN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRVO_ASAN_ALLOCATOR 1
#endif
#endif
#ifdef MIRVO_ASAN_ALLOCATOR
// Under AddressSanitizer its own allocator holds the freed blocks (quarantine included), not glibc's.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

// Long enough for the work that follows a shown week (painting the weeks around it, uploading their
// textures in idle frames) to be over.
constexpr int kRestMs = 1500;
// Long enough for the frames asked for at rest to be drawn first.
constexpr int kFramesMs = 100;

// The scene graph releases the textures of removed items (the splash, images dropped from a cache) only
// when its next frame begins; a window that rests after the frame that removed them keeps them resident
// until something moves again. One frame each, at rest, lets them go.
void drawOneFrameEach() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isExposed() && window->inherits("QQuickWindow")) window->requestUpdate();
}

}  // namespace

void returnFreedMemory() {
#ifdef MIRVO_ASAN_ALLOCATOR
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void returnFreedMemorySoon() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, [app] {
        static QPointer<QTimer> timer;  // the application's; gone with it
        if (!timer) {
            timer = new QTimer(app);
            timer->setSingleShot(true);
            timer->setInterval(kRestMs);
            // On the pool: handing back tens of megabytes of pages takes the kernel some 10 to 20 ms,
            // which on the UI thread a scroll begun just then would wait for.
            QObject::connect(timer, &QTimer::timeout, app, [app] {
                drawOneFrameEach();
                QTimer::singleShot(kFramesMs, app, [] { QThreadPool::globalInstance()->start(&returnFreedMemory); });
            });
        }
        timer->start();
    }, Qt::QueuedConnection);
}
