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
    QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (it.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(it.next());
        if (id >= 0) families += QFontDatabase::applicationFontFamilies(id);
    }
    families.removeDuplicates();
    return families;
}

void prepareApplication() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerBundledFonts();
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans"), 10));
}
