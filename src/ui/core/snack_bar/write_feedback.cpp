#include "write_feedback.h"

#include "ui/core/app/mirvo_app_model.h"

#include <QQmlApplicationEngine>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

QString writeFeedback::errorText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return u"Unbekannter Fehler"_s;
}

SnackBarController* writeFeedback::messengerOf(const QObject* qmlObject) {
    if (auto* m = SnackBarController::of(qmlObject)) return m;
    if (auto* engine = qobject_cast<QQmlApplicationEngine*>(qmlEngine(qmlObject)))
        for (QObject* root : engine->rootObjects())
            if (auto* app = root->findChild<MirvoAppModel*>()) return app->messenger();
    return nullptr;
}

void writeFeedback::showFailure(SnackBarController* messenger, std::exception_ptr error) {
    if (!messenger) return;
    messenger->replaceCurrent({u"Nicht gespeichert: "_s + errorText(error), {}, {}, 4000});
}
