/*
 * Turns a failed write into a snack bar. The messenger is found from a QML object through its
 * engine, and the failure text replaces the bar on show instead of queueing behind it.
 */
#include "write_feedback.h"

#include "ui/core/app/mirvo_app_model.h"

#include "data/repositories/live_stream.h"

#include <QQmlApplicationEngine>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

// The repositories' text of a failure: a database failure by its kind, never SQLite's English text.
QString writeFeedback::errorText(std::exception_ptr error) {
    return error ? repo::errorMessage(error) : u"Unbekannter Fehler"_s;
}

SnackBarController* writeFeedback::messengerOf(const QObject* qmlObject) {
    if (auto* m = SnackBarController::of(qmlObject)) return m;
    // Without an installed messenger, the first root object with a MirvoAppModel among its
    // descendants supplies one.
    if (auto* engine = qobject_cast<QQmlApplicationEngine*>(qmlEngine(qmlObject)))
        for (QObject* root : engine->rootObjects())
            if (auto* app = root->findChild<MirvoAppModel*>()) return app->messenger();
    return nullptr;
}

void writeFeedback::showFailure(SnackBarController* messenger, std::exception_ptr error) {
    if (!messenger) return;
    messenger->replaceCurrent({u"Nicht gespeichert: "_s + errorText(error), {}, {}, 4000});
}
