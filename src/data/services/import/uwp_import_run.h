#pragma once

#include "data/services/database/library_merge.h"
#include "data/services/database/tables.h"
#include "data/services/import/uwp_export_files.h"
#include "data/services/import/uwp_import_report.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace sql {
class Session;
}

namespace uwp {

struct KlasseInfo {
    QString schuljahr;  // "" when the class has none
    QList<int> stufen;
};

// A lesson's texts that a week entry holds too: a linked entry shows the lesson's unless it is its own
// version of the lesson.
struct LessonTexts {
    QString title;
    QString inhalt;
    QString hausaufgabe;
    QString schuelerbeobachtung;
    QString differenzierung;
    QString fachbegriffe;
    QString aue;
    QString psy;
};

// One import: every input read into insert records and lookups before anything is written.
class ImportRun {
public:
    explicit ImportRun(const DateTime& stamp) : stamp(stamp) {}

    // The readers of the three files and the notebook entries, called in this order; a text that is no
    // JSON (or too large or too deep) throws UwpImportFileException naming its file.
    void readCollection(const QString& text);
    void readTimetable(const QString& text);
    void readWeekPlans(const QString& text);
    void readNotebookEntries(const UwpNotebookEntries& entries);
    UwpImportReport toReport() const;

    // Inserts every record, parents before children, on the caller's transaction.
    void insertAll(sql::Session& s) const;

    // Ids: the old one when it is usable and new in its kind, otherwise derived from kind, old id and a
    // running number (UUID version 5), so the same export always gets the same ids.
    QString _allocateId(const QString& oldId, const QString& kind);
    int _count(const QString& kind);
    // The id under `key` when it is among `known`; a usable id that is not adds one to `dropped`.
    std::optional<QString> _reference(const Json& object, const char* key, const QSet<QString>& known, int& dropped);
    void _readMaterial(const Json& list, const std::optional<QString>& stundeId,
                       const std::optional<QString>& wochenplanItemId);

    // Value readers. A missing key, null and a value of another type are all "absent".
    static const Json& _asList(const Json& value);  // an array, or an empty one
    static const Json& _asMap(const Json& value);   // an object, or an empty one
    static const Json& _value(const Json& object, const char* key);  // null when absent
    static QString _text(const Json& object, const char* key);
    static std::optional<QString> _textOrNull(const Json& object, const char* key);
    // Truncated toward zero; a number outside 32 bits or not finite is absent.
    static std::optional<qint64> _number(const Json& object, const char* key);
    static bool _flag(const Json& object, const char* key, bool fallback = false);
    static std::optional<qint64> _color(const Json& object);
    static QString _content(const Json& object, const char* key);
    // "Datum" as the calendar day it writes, as a UTC midnight, whatever zone part the text carries.
    static std::optional<DateTime> _dateTime(const Json& object);

    // Fields in the order of the import's description.
    DateTime stamp;
    std::vector<KlassenCompanion> klassen;
    std::vector<FaecherCompanion> faecher;
    std::vector<LernbereicheCompanion> lernbereiche;
    std::vector<SequenzenCompanion> sequenzen;
    std::vector<EinheitenCompanion> einheiten;
    std::vector<StundenCompanion> stunden;
    std::vector<AufwaermUebungenCompanion> aufwaermUebungen;
    std::vector<LehrmittelCompanion> lehrmittel;
    std::vector<StundenplanSlotsCompanion> stundenplanSlots;
    std::vector<WochenplaeneCompanion> wochenplaene;
    std::vector<WochenplanTageCompanion> wochenplanTage;
    std::vector<WochenplanItemsCompanion> wochenplanItems;
    std::vector<MaterialItemsCompanion> materialItems;
    std::vector<HefteintraegeCompanion> hefteintraege;
    std::map<QString, FachOrigin> fachOrigins;
    QHash<QString, KlasseInfo> klassenInfo;
    QHash<QString, QString> klasseOfFach;
    QHash<QString, QSet<QString>> usedIds;
    QSet<QString> stundeIds;
    QHash<QString, LessonTexts> stundeTexts;
    QSet<QString> fachIds;
    QSet<QString> aueIds;
    QSet<QString> weekKeys;
    QList<std::pair<QString, int>> duplicateIds;
    int droppedFachRefs = 0;
    int droppedStundeRefs = 0;
    int droppedAueRefs = 0;
    int skippedWochen = 0;
    int skippedTage = 0;
    QList<std::pair<QString, int>> counts;
    QHash<QString, qint64> nameCounters;

private:
    void _readKlasse(const Json& element, int index);
    void _readFach(const Json& element, const QString& klasseId, int index);
    void _readLernbereich(const Json& element, const QString& fachId, int index);
    void _readSequenz(const Json& element, const QString& lernbereichId, int index);
    void _readEinheit(const Json& element, const QString& sequenzId, int index);
    void _readStunde(const Json& element, const QString& einheitId, int index);
    void _readWeek(const Json& element);
    void _readWeekDay(const Json& element, const QString& weekId);
    void _readWeekItem(const Json& element, const QString& dayId, int index);
    std::optional<QString> _klasseOf(const std::optional<QString>& fachId) const;
};

// Parses one export file's JSON with the import's limits; failures name the file.
Json parseExportJson(const QString& file, const QString& text);

// Weekday of a German day name, "Montag" 1 to "Freitag" 5; 0 for any other text.
int weekdayOfTitle(const QString& title);

}  // namespace uwp
