#include "ui/core/app_setup.h"

#include <algorithm>

#include <QDebug>
#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickStyle>
#include <QResource>
#include <QScreen>
#include <QThreadPool>
#include <QTranslator>

#ifdef __GLIBC__
#include <malloc.h>
#endif

QStringList registerBundledFonts() {
    static QStringList families;
    static bool done = false;
    if (done) return families;
    done = true;
    // The text fonts, and the Material icon font ("Material Icons") the navigation draws with.
    for (const QString& dir : {QStringLiteral(":/assets/fonts"), QStringLiteral(":/assets/icons")}) {
        QDirIterator it(dir, {QStringLiteral("*.ttf")}, QDir::Files);
        while (it.hasNext()) {
            // Registered from the resource's own bytes, which lie uncompressed in the program's mapped
            // image: given the path, the font database and then each face read the file into memory
            // again (some 7 MB for these fonts).
            const QString path = it.next();
            const QResource resource(path);
            const int id = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
                               ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                                     reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())))
                               : QFontDatabase::addApplicationFont(path);
            if (id >= 0) families += QFontDatabase::applicationFontFamilies(id);
        }
    }
    families.removeDuplicates();
    // The text font has no check boxes: a checklist line's box (ticked: U+2612, which other fonts draw
    // crossed) comes from the program's own marks font before any font of the system.
    QFont::insertSubstitution(QStringLiteral("Noto Sans"), QStringLiteral("Mirvo Marks"));
    return families;
}

namespace {

// OpenGL drawn in software (Mesa's llvmpipe and kin) rasterises on worker threads of its own; a render
// thread on top only adds a hand-over to every frame and competes with them for the cores, so there the
// scene graph draws on the UI thread. A frame is then also drawn as soon as it is asked for: the 5 ms Qt
// waits by default to gather more changes into it added to every key's and every scroll step's latency.
// Text is smoothed in grey there: sub-pixel smoothing samples each glyph three times per pixel, which on
// the CPU more than doubled what a page of text costs each frame. All three are chosen once, before the
// first window; each can still be given from outside.
void chooseRenderLoop() {
    static constexpr const char* kSettings[][2] = {
        {"QSG_RENDER_LOOP", "basic"}, {"QT_QPA_UPDATE_IDLE_TIME", "0"}, {"QSG_DISTANCEFIELD_ANTIALIASING", "gray"}};
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (std::all_of(std::begin(kSettings), std::end(kSettings), [](const auto& s) { return qEnvironmentVariableIsSet(s[0]); }))
        return;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) return;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = name ? QByteArray(name).toLower() : QByteArray();
    context.doneCurrent();
    const auto isSoftware = [&](const char* software) { return renderer.contains(software); };
    const char* const software[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    if (std::none_of(std::begin(software), std::end(software), isSoftware)) return;
    for (const auto& [key, value] : kSettings)
        if (!qEnvironmentVariableIsSet(key)) qputenv(key, value);
}

// The texture atlas takes the painted cards, labels and marks of a week (some 3.5 MB at a pixel ratio of
// 1, the card texts packed to their inked parts), plus those of the week shown before and of the weeks
// before and after, which the window keeps for paging (see KeptTextures). Qt sizes it by the window, which
// left a 1280 × 800 one 2048 × 1024 where the tallest cards fell out of it and were drawn one by one.
// Sized by the screen, and at least 2048 × 2048, it holds those weeks and the gaps between their pieces;
// its memory (16 MB there, all of it resident from the first card on with OpenGL drawn in software) is
// held for as long as the window lives, so it is no larger. Given from outside, it stays.
void chooseAtlasSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize() : QSize();
    const auto side = [](int screenSide, quint32 least) {
        return QByteArray::number(std::max(least, qNextPowerOfTwo(quint32(std::max(screenSide, 1) - 1))));
    };
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH")) qputenv("QSG_ATLAS_WIDTH", side(pixels.width(), 2048));
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) qputenv("QSG_ATLAS_HEIGHT", side(pixels.height(), 2048));
}

// Qt's own texts (the print and file dialogs, standard buttons) in German, from the system's catalogue of
// Qt's translations; without it they stay English.
void installQtTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    auto* translator = new QTranslator(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
    } else {
        qWarning().noquote() << "Qt's German texts not found in" << folder << "(Debian package qt6-translations-l10n)";
        delete translator;
    }
}

// glibc raises its threshold for allocating blocks with mmap each time such a block is freed, up to
// 32 MB; the painted images of cards and labels (some hundred kilobytes each, made and dropped as weeks
// are paged) then come from the heap, whose freed pieces stay resident between the ones still used. At a
// fixed threshold each goes back to the system when it is freed.
// The top of the heap is given back only once more than 4 MB of it lie free: drawn in software, every frame
// frees and takes again a few megabytes there, and at glibc's default of 128 KB each frame shrank and grew
// the heap, with a TLB flush on every core and fresh zeroed pages each time (a third of a software frame).
// One arena for all threads: the painting threads' own arenas each kept their freed pieces resident.
void keepLargeBlocksMapped() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

// The global pool's threads lay out and paint the texts of the weeks around the shown one ahead; each keeps
// its own fonts, shaping tables and glyphs (about a megabyte) for as long as it lives, and Qt keeps an idle
// one for 30 s. Ended after a second without work, they take those with them before the program rests
// (see returnFreedMemorySoon); paging on meanwhile keeps them.
void endIdleWorkersSoon() { QThreadPool::globalInstance()->setExpiryTimeout(1000); }

}  // namespace

void prepareApplication() {
    static bool done = false;  // the style can only be chosen before the first QML load
    if (done) return;
    done = true;
    keepLargeBlocksMapped();
    endIdleWorkersSoon();
    chooseRenderLoop();
    chooseAtlasSize();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    installQtTranslations();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerBundledFonts();
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans"), 10));
}
