#include "ui/core/app_setup.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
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

void prepareApplication() {
    static bool done = false;  // the style can only be chosen before the first QML load
    if (done) return;
    done = true;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerBundledFonts();
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans"), 10));
}
