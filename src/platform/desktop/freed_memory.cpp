#include "platform/desktop/freed_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Long enough for the work that follows a shown week (painting the weeks around it, uploading their
// textures in idle frames) to be over.
constexpr int kRestMs = 1500;

}  // namespace

void returnFreedMemory() {
#ifdef __GLIBC__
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
            QObject::connect(timer, &QTimer::timeout, app, [] { QThreadPool::globalInstance()->start(&returnFreedMemory); });
        }
        timer->start();
    }, Qt::QueuedConnection);
}
