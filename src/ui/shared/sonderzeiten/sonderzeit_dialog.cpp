/*
 * Builds the dialog's starting values, opens it and turns its answer into a SpecialPeriodChoice.
 * Whether a title was passed decides between a new and an edited period, and only a new one gets
 * suggestions. The answer is converted in a continuation of the overlay's future, so the caller
 * waits on a single future.
 */
#include "ui/shared/sonderzeiten/sonderzeit_dialog.h"

#include "ui/core/components/overlay_launcher.h"

#include <QSet>
#include <QVariantMap>

using namespace Qt::StringLiterals;

QStringList specialPeriodSuggestions(const QStringList& titlesInUse) {
    QSet<QString> used;
    // Both sides are lowered, so "konferenz" in use removes "Konferenz" from the suggestions.
    for (const QString& t : titlesInUse) used.insert(t.toLower());
    QStringList out;
    for (const QString& s : {u"Konferenz"_s, u"Sprechstunde"_s, u"Teamsitzung"_s, u"Elterngespräch"_s, u"Fortbildung"_s,
                             u"Vertretungsbereitschaft"_s})
        if (!used.contains(s.toLower())) out << s;
    return out;
}

QFuture<std::optional<SpecialPeriodChoice>> showSpecialPeriodDialog(QQuickItem* context, std::optional<qint64> color,
                                                                    const QStringList& titlesInUse,
                                                                    std::optional<QString> title) {
    const bool isNew = !title.has_value();
    const QVariantMap properties{
        {u"initialColor"_s, color ? QVariant(double(*color)) : QVariant::fromValue(nullptr)},
        {u"initialTitle"_s, title.value_or(QString())},
        {u"isNew"_s, isNew},
        {u"suggestions"_s, isNew ? specialPeriodSuggestions(titlesInUse) : QStringList()},
    };
    return openOverlay(context, u"SonderzeitDialog.qml"_s, properties).then([](const QVariant& answer) {
        const QVariantMap m = answer.toMap();
        const QString name = m.value(u"title"_s).toString().trimmed();
        // A dismissed dialog leaves no title to read, so it ends here, just as a title of nothing
        // but spaces does.
        if (name.isEmpty()) return std::optional<SpecialPeriodChoice>();
        const QVariant c = m.value(u"color"_s);
        const std::optional<qint64> colour =
            c.isValid() && !c.isNull() ? std::optional<qint64>(qint64(c.toDouble())) : std::nullopt;
        return std::optional<SpecialPeriodChoice>(SpecialPeriodChoice{colour, name});
    });
}
