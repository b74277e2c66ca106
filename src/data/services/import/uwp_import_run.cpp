/*
 * Holds what the import's readers share and the steps that end a run. A reader parses its text
 * under limits, takes values through tolerant helpers that turn a missing or wrongly typed key
 * into an empty or absent one, allocates an id, appends a record and counts it. The records stay
 * in memory until insertAll writes them, and toReport sums up the tallies. Used ids and running
 * numbers build up in the run, so one object serves one import and the reading order decides which
 * derived id a row gets.
 */
#include "data/services/import/uwp_import_run.h"

#include "data/services/import/rtf_text.h"
#include "platform/sql/session.h"

#include <QUuid>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace uwp {

namespace {

const QString kNilUuid = u"00000000-0000-0000-0000-000000000000"_s;

// The value under `key`, or nothing when `object` is no object or has no such key.
const Json* field(const Json& object, const char* key) {
    // A key that holds JSON null still gives a pointer; it is the callers' type checks that make
    // null count as absent.
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The nil GUID counts as no id, so rows carrying it get derived ids and are not reported as
// duplicates.
bool usable(const QString& id) { return !id.isEmpty() && id != kNilUuid; }

// A list searched from the front, not a map, because the report shows kinds in the order they
// first appeared.
void addOne(QList<std::pair<QString, int>>& tally, const QString& kind) {
    for (auto& [k, n] : tally) {
        if (k == kind) {
            ++n;
            return;
        }
    }
    tally.append({kind, 1});
}

template <class Record>
void insertEach(sql::Session& s, const std::vector<Record>& records) {
    for (const Record& r : records) s.insert(r);
}

}  // namespace

Json parseExportJson(const QString& file, const QString& text) {
    try {
        // The size limit applies here too, because importAll accepts plain strings that need not
        // have come through UwpExportFiles.
        return json::parseLimited(text, {.maxBytes = UwpExportFiles::kMaxJsonBytes, .maxDepth = 64});
    } catch (const json::ParseError& e) {
        const QString where = u"Zeile %1, Spalte %2"_s.arg(e.line()).arg(e.column());
        // The texts for size and depth spell out 64, so they have to change together with the
        // limits above.
        switch (e.kind()) {
        case json::ParseError::Kind::tooLarge:
            throw UwpImportFileException(file, u"Die Datei „%1“ ist größer als 64 MiB."_s.arg(file));
        case json::ParseError::Kind::tooDeep:
            throw UwpImportFileException(file, u"Die Datei „%1“ ist tiefer als 64 Ebenen verschachtelt."_s.arg(file));
        case json::ParseError::Kind::tooManyMembers:
            throw UwpImportFileException(
                file, u"Die Datei „%1“ hat ein Objekt mit mehr als %2 Einträgen (%3)."_s.arg(
                          file, QString::number(json::ParseLimits::kMaxMembers), where));
        // Leaves the switch for the two messages below; every other case throws.
        case json::ParseError::Kind::malformed: break;
        }
        // Without a line there is no position to show, so the shorter message is used.
        if (e.line() > 0)
            throw UwpImportFileException(file, u"Die Datei „%1“ ist kein gültiges JSON (Fehler in %2)."_s.arg(file, where));
        throw UwpImportFileException(file, u"Die Datei „%1“ ist kein gültiges JSON."_s.arg(file));
    }
}

int weekdayOfTitle(const QString& title) {
    static const QStringList kDays = {u"Montag"_s, u"Dienstag"_s, u"Mittwoch"_s, u"Donnerstag"_s, u"Freitag"_s};
    // indexOf gives -1 for an unknown text, which becomes 0. The match is exact: "Mittwoch" is
    // index 2 and gives 3, "mittwoch" gives 0.
    return int(kDays.indexOf(title)) + 1;
}

// ---- Value readers

const Json& ImportRun::_asList(const Json& value) {
    // Static, so the returned reference outlives the call. Otherwise the argument itself comes
    // back, and the caller must keep it alive.
    static const Json kEmpty = Json::array();
    return value.is_array() ? value : kEmpty;
}

const Json& ImportRun::_asMap(const Json& value) {
    static const Json kEmpty = Json::object();
    return value.is_object() ? value : kEmpty;
}

const Json& ImportRun::_value(const Json& object, const char* key) {
    static const Json kNull;
    const Json* v = field(object, key);
    return v ? *v : kNull;
}

QString ImportRun::_text(const Json& object, const char* key) {
    const Json* v = field(object, key);
    // Other types are not converted: the number 5 reads as an empty text. Trimming makes a blank
    // string empty too.
    if (!v || !v->is_string()) return {};
    return QString::fromStdString(v->get_ref<const std::string&>()).trimmed();
}

std::optional<QString> ImportRun::_textOrNull(const Json& object, const char* key) {
    QString text = _text(object, key);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<qint64> ImportRun::_number(const Json& object, const char* key) {
    const Json* v = field(object, key);
    if (!v) return std::nullopt;
    constexpr qint64 kMin = std::numeric_limits<qint32>::min();
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    // Unsigned has to be asked first, as is_number_integer() is true for unsigned values as well.
    // Read as signed, 18446744073709551615 would turn into -1 and pass the range check.
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        return n <= std::uint64_t(kMax) ? std::optional<qint64>(qint64(n)) : std::nullopt;
    }
    if (v->is_number_integer()) {
        const auto n = v->get<std::int64_t>();
        return n >= kMin && n <= kMax ? std::optional<qint64>(n) : std::nullopt;
    }
    if (v->is_number_float()) {
        // Compared as a double first: converting one outside the integer's range is undefined.
        const double d = std::trunc(v->get<double>());
        // NaN fails both comparisons, so it needs the isfinite test. As the fraction is already
        // cut, 2147483647.9 is still accepted as 2147483647.
        if (!std::isfinite(d) || d < double(kMin) || d > double(kMax)) return std::nullopt;
        return qint64(d);
    }
    return std::nullopt;
}

bool ImportRun::_flag(const Json& object, const char* key, bool fallback) {
    const Json* v = field(object, key);
    // Only a JSON boolean counts; 1 or "true" gives the fallback.
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::optional<qint64> ImportRun::_color(const Json& object) {
    QString hex = _text(object, "HexColor");
    if (hex.startsWith(u'#')) hex.remove(0, 1);
    // Six digits carry no alpha, so the colour is made opaque: "#1A2B3C" becomes "FF1A2B3C", which
    // reads as 4279905084. Eight digits keep their own alpha.
    if (hex.size() == 6) hex.prepend(u"FF"_s);
    if (hex.size() != 8) return std::nullopt;
    // 64 bits wide because an opaque colour exceeds a signed 32-bit integer.
    qint64 argb = 0;
    for (const QChar c : hex) {
        const int digit = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (digit < 0) return std::nullopt;
        argb = argb * 16 + digit;
    }
    return argb;
}

QString ImportRun::_content(const Json& object, const char* key) {
    const QString text = _text(object, key);
    // Placeholder texts count as empty, but only when they are the whole trimmed text; inside a
    // longer text they stay.
    if (text == u"Hier Inhalt" || text == u"Einheit Inhalt...") return {};
    return normalizeLineBreaks(text);
}

std::optional<DateTime> ImportRun::_dateTime(const Json& object) {
    const Json* v = field(object, "Datum");
    if (!v || !v->is_string()) return std::nullopt;
    return DateTime::calendarDayOfText(QString::fromStdString(v->get_ref<const std::string&>()));
}

// ---- Ids, counts, references, material

QString ImportRun::_allocateId(const QString& oldId, const QString& kind) {
    // Part of every derived id: with another namespace the same export would get other ids.
    static const QUuid kNamespace(u"b6d3f0a2-5c1e-4f7a-9d84-2e6c1a7b9f30"_s);
    // Each kind has its own set, so one GUID used by both a class and a subject is no duplicate.
    QSet<QString>& used = usedIds[kind];
    if (usable(oldId)) {
        // The first row with an id keeps it, so a reference by that id means the first copy.
        if (!used.contains(oldId)) {
            used.insert(oldId);
            return oldId;
        }
        addOne(duplicateIds, kind);
    }
    // The number runs on through the whole kind, not per old id. Notebook entries have no old id,
    // so their names are "Hefteintraege//1", then "Hefteintraege//2".
    qint64& number = nameCounters[kind];
    for (;;) {
        ++number;
        const QString name = kind + u'/' + oldId + u'/' + QString::number(number);
        QString id = QUuid::createUuidV5(kNamespace, name.toUtf8()).toString(QUuid::WithoutBraces);
        // A derived id may already be taken by a row of the file; the next number is then tried.
        if (!used.contains(id)) {
            used.insert(id);
            return id;
        }
    }
}

int ImportRun::_count(const QString& kind) {
    addOne(counts, kind);
    // addOne has just entered the kind, so this finds it and returns its new total.
    for (const auto& [k, n] : counts)
        if (k == kind) return n;
    return 0;
}

std::optional<QString> ImportRun::_reference(const Json& object, const char* key, const QSet<QString>& known,
                                             int& dropped) {
    QString id = _text(object, key);
    // An empty or nil reference means none was set and is not counted as dropped.
    if (!usable(id)) return std::nullopt;
    if (known.contains(id)) return id;
    ++dropped;
    return std::nullopt;
}

void ImportRun::_readMaterial(const Json& list, const std::optional<QString>& stundeId,
                              const std::optional<QString>& wochenplanItemId) {
    const Json& items = _asList(list);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json& e = _asMap(items[i]);
        const QString material = _text(e, "Material");
        if (material.isEmpty()) continue;  // the index still advances: gaps stay
        const QString id = _allocateId(_text(e, "Id"), u"MaterialItems"_s);
        // The index is the position in the file: materials "A", "" and "B" give rows with 0 and 2.
        // A skipped item uses up no id either.
        materialItems.push_back(MaterialItemsCompanion::insert(
            id, stamp,
            {.stundeId = stundeId, .wochenplanItemId = wochenplanItemId, .material = material,
             .erledigt = _flag(e, "Erledigt"), .sortIndex = qint64(i)}));
        _count(u"MaterialItems"_s);
    }
}

// ---- Notebook entries, report, writing

void ImportRun::readNotebookEntries(const UwpNotebookEntries& entries) {
    for (const auto& [key, rtf] : entries) {
        const QString plain = rtfToPlainText(rtf);
        if (plain.isEmpty()) continue;
        // The id depends on the entry's place among those with text, not on its key: picking the
        // same files in another order gives them other ids.
        const QString id = _allocateId({}, u"Hefteintraege"_s);
        hefteintraege.push_back(HefteintraegeCompanion::insert(id, stamp, key, {.plainText = plain}));
        _count(u"Hefteintraege"_s);
    }
}

UwpImportReport ImportRun::toReport() const {
    UwpImportReport report;
    report.counts = counts;
    for (const auto& [kind, n] : duplicateIds)
        report.warnings << u"%1 doppelte Ids in %2 neu vergeben (Kopien mit gleicher GUID)."_s.arg(n).arg(kind);
    const std::pair<int, QString> lines[] = {
        {droppedFachRefs, u" Verweise auf gelöschte Fächer entfernt."_s},
        {droppedStundeRefs, u" Verweise auf gelöschte Stunden entfernt."_s},
        {droppedAueRefs, u" Verweise auf gelöschte Aufwärmübungen entfernt."_s},
        {skippedWochen, u" Wochen übersprungen (doppelt oder ohne Kalenderwoche)."_s},
        {skippedTage, u" Tage übersprungen (unbekannter Wochentag oder Datum)."_s},
    };
    // Each text starts with a space to follow its number, and a count of zero gives no line.
    for (const auto& [n, text] : lines)
        if (n > 0) report.warnings << QString::number(n) + text;
    return report;
}

void ImportRun::insertAll(sql::Session& s) const {
    // Each level stores the id of the one above, so this order matters. Material comes after both
    // lessons and week items because it can belong to either.
    insertEach(s, klassen);
    insertEach(s, faecher);
    insertEach(s, aufwaermUebungen);
    insertEach(s, lehrmittel);
    insertEach(s, lernbereiche);
    insertEach(s, sequenzen);
    insertEach(s, einheiten);
    insertEach(s, stunden);
    insertEach(s, stundenplanSlots);
    insertEach(s, wochenplaene);
    insertEach(s, wochenplanTage);
    insertEach(s, wochenplanItems);
    insertEach(s, materialItems);
    insertEach(s, hefteintraege);
}

}  // namespace uwp

// ---- The report

int UwpImportReport::rowsWritten() const {
    int sum = 0;
    for (const auto& [kind, n] : counts) sum += n;
    return sum;
}

QString UwpImportReport::toString() const {
    QString out = u"Import: %1 Zeilen\n"_s.arg(rowsWritten());
    // leftJustified pads to 20 characters but does not cut, so a longer kind only pushes its
    // number to the right.
    for (const auto& [kind, n] : counts) out += u"  "_s + kind.leftJustified(20, u' ') + u' ' + QString::number(n) + u'\n';
    for (const QString& w : warnings) out += u"  ! "_s + w + u'\n';
    return out;
}

UwpImportNotEmptyException::UwpImportNotEmptyException(const QString& table, qint64 rows)
    : std::runtime_error(
          u"Import abgebrochen: Die Datenbank enthält bereits Daten (%1 Zeilen in %2)."_s.arg(rows).arg(table).toStdString()),
      table_(table),
      rows_(rows) {}

// what() holds the UTF-8 bytes made by toStdString, so the umlauts survive the way back.
QString UwpImportNotEmptyException::toString() const { return QString::fromStdString(what()); }
