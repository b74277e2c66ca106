#include "ui/core/app_setup.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickStyle>

QStringList registerBundledFonts() {
    static QStringList families;
    static bool done = false;
    if (done) return families;
    done = true;
    // The text fonts, and the Material icon font ("Material Icons") the navigation draws with.
    for (const QString& dir : {QStringLiteral(":/assets/fonts"), QStringLiteral(":/assets/icons")}) {
        QDirIterator it(dir, {QStringLiteral("*.ttf")}, QDir::Files);
        while (it.hasNext()) {
            const int id = QFontDatabase::addApplicationFont(it.next());
            if (id >= 0) families += QFontDatabase::applicationFontFamilies(id);
        }
    }
    families.removeDuplicates();
    return families;
}

namespace {

// OpenGL drawn in software (Mesa's llvmpipe and kin) rasterises on worker threads of its own; a render
// thread on top only adds a hand-over to every frame and competes with them for the cores, so there the
// scene graph draws on the UI thread. A frame is then also drawn as soon as it is asked for: the 5 ms Qt
// waits by default to gather more changes into it added to every key's and every scroll step's latency.
// Both are chosen once, before the first window.
void chooseRenderLoop() {
    if (qEnvironmentVariableIsSet("QSG_RENDER_LOOP") || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) return;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = name ? QByteArray(name).toLower() : QByteArray();
    context.doneCurrent();
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (renderer.contains(software)) {
            qputenv("QSG_RENDER_LOOP", "basic");
            if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
            return;
        }
    }
}

}  // namespace

void prepareApplication() {
    static bool done = false;  // the style can only be chosen before the first QML load
    if (done) return;
    done = true;
    chooseRenderLoop();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerBundledFonts();
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans"), 10));
}
