// "stundenplan.json" and "wochenplaene.json": the timetable template and the week plans, whose
// references are checked against what the collection brought.
#include "data/services/import/uwp_import_run.h"

using namespace Qt::StringLiterals;

namespace uwp {

// The class is never read from the plan files: it follows from the subject, so timetable periods
// and week entries agree on it. No subject, or a subject without a class, gives none. klasseOfFach
// must already be filled, so the collection is read before either plan.
std::optional<QString> ImportRun::_klasseOf(const std::optional<QString>& fachId) const {
    if (!fachId) return std::nullopt;
    const auto it = klasseOfFach.constFind(*fachId);
    return it == klasseOfFach.cend() ? std::nullopt : std::optional<QString>(*it);
}

void ImportRun::readTimetable(const QString& text) {
    const Json document = parseExportJson(u"stundenplan.json"_s, text);
    const Json& days = _asList(_value(_asMap(document), "Tage"));
    for (const Json& dayValue : days) {
        const Json& day = _asMap(dayValue);
        const int weekday = weekdayOfTitle(_text(day, "Title"));
        // 0 stands for a title that names no weekday. Such a day is dropped with all its periods,
        // and only the day is counted.
        if (weekday == 0) {
            ++skippedTage;
            continue;
        }
        const Json& periods = _asList(_value(day, "Stunden"));
        for (std::size_t i = 0; i < periods.size(); ++i) {
            const Json& p = _asMap(periods[i]);
            // The subject is resolved before the row is built, because the class is looked up from
            // the checked id and not from the text in the file.
            const std::optional<QString> fachId = _reference(p, "zugeordnetesFach", fachIds, droppedFachRefs);
            const QString id = _allocateId(_text(p, "Id"), u"StundenplanSlots"_s);
            // A period without a "position" takes its index in the list, so the third one gets 2
            // and the file's order is kept.
            stundenplanSlots.push_back(StundenplanSlotsCompanion::insert(
                id, stamp, weekday, _number(p, "position").value_or(qint64(i)),
                {.title = _text(p, "Title"), .color = _color(p), .fachId = fachId, .klasseId = _klasseOf(fachId),
                 .isDoppelstunde = _flag(p, "isDoppelstunde")}));
            _count(u"StundenplanSlots"_s);
        }
    }
}

void ImportRun::readWeekPlans(const QString& text) {
    const Json document = parseExportJson(u"wochenplaene.json"_s, text);
    for (const Json& week : _asList(_value(_asMap(document), "Wochen"))) _readWeek(_asMap(week));
}

// A week is identified by year and number together, and the first one in the file wins. A later
// week with the same pair is skipped with all its days and entries, and counts once in
// skippedWochen.
void ImportRun::_readWeek(const Json& e) {
    const std::optional<qint64> year = _number(e, "Year");
    const std::optional<qint64> week = _number(e, "KW");
    // Year 2024 and week 5 give "2024-5". If either number is missing the key stays empty, and the
    // return below then keeps *year and *week from being read without a value.
    const QString key = year && week ? u"%1-%2"_s.arg(*year).arg(*week) : QString();
    if (key.isEmpty() || weekKeys.contains(key)) {
        ++skippedWochen;
        return;
    }
    weekKeys.insert(key);
    // No id from the file is passed for a week, nor for its days further down. The id allocated
    // here is what ties the days to their week.
    const QString id = _allocateId({}, u"Wochenplaene"_s);
    wochenplaene.push_back(WochenplaeneCompanion::insert(id, stamp, *year, *week));
    _count(u"Wochenplaene"_s);
    for (const Json& day : _asList(_value(e, "Tage"))) _readWeekDay(_asMap(day), id);
}

// A day needs both a known weekday and a date, otherwise it is dropped together with its entries.
// It shares the skippedTage counter with the timetable's days.
void ImportRun::_readWeekDay(const Json& e, const QString& weekId) {
    const int weekday = weekdayOfTitle(_text(e, "Title"));
    const std::optional<DateTime> date = _dateTime(e);
    if (weekday == 0 || !date) {
        ++skippedTage;
        return;
    }
    const QString id = _allocateId({}, u"WochenplanTage"_s);
    wochenplanTage.push_back(WochenplanTageCompanion::insert(id, stamp, weekId, weekday, *date, {.notiz = _text(e, "Notiz")}));
    _count(u"WochenplanTage"_s);
    const Json& entries = _asList(_value(e, "Stunden"));
    for (std::size_t i = 0; i < entries.size(); ++i) _readWeekItem(_asMap(entries[i]), id, int(i));
}

// Builds one entry of a day in three steps: resolve the references, read the entry's own texts,
// then settle these against the linked lesson. `index` is the entry's place in its day and serves
// as position when the file has none.
void ImportRun::_readWeekItem(const Json& e, const QString& dayId, int index) {
    const QString id = _allocateId(_text(e, "Id"), u"WochenplanItems"_s);
    const std::optional<QString> stundeId = _reference(e, "zugeordneteStunde", stundeIds, droppedStundeRefs);
    const std::optional<QString> fachId = _reference(e, "zugeordnetesFach", fachIds, droppedFachRefs);
    const std::optional<QString> aueId = _reference(e, "zugeordneteAUE", aueIds, droppedAueRefs);
    // The order must match the fields of LessonTexts. A linked entry starts without a title, since
    // that comes from the lesson, and the empty sixth text is fachbegriffe, which is only ever
    // taken from the lesson.
    LessonTexts own{stundeId ? QString() : _text(e, "zugeordneteStundeTitle"),
                    // The old app's key is spelt this way.
                    _content(e, "InhaltOhneZuordnug"),
                    _content(e, "Hausaufgabe"),
                    _content(e, "Schuelerbeobachtung"),
                    _content(e, "Differenzierung"),
                    QString(),
                    _content(e, "AUE"),
                    _content(e, "Psy")};
    // A linked entry shows its lesson's texts. Where the old app's entry says something else, it was changed
    // for its week: it becomes its own version of the lesson, with the lesson's texts where it left one
    // empty (so the card keeps the lesson's title and content), instead of texts that are never seen.
    bool ownVersion = false;
    if (stundeId) {
        // An id missing from stundeTexts yields empty texts, and then any text of the entry counts
        // as a difference.
        const LessonTexts lesson = stundeTexts.value(*stundeId);
        // A blank text never counts as a change, and blanks at the ends are ignored. Against a
        // lesson's "Lesen", both "" and " Lesen " say nothing new, while "Schreiben" makes the
        // entry its own version.
        const auto says = [](const QString& mine, const QString& its) {
            return !mine.trimmed().isEmpty() && mine.trimmed() != its.trimmed();
        };
        ownVersion = says(own.inhalt, lesson.inhalt) || says(own.hausaufgabe, lesson.hausaufgabe) ||
                     says(own.schuelerbeobachtung, lesson.schuelerbeobachtung) ||
                     says(own.differenzierung, lesson.differenzierung) || says(own.aue, lesson.aue) ||
                     says(own.psy, lesson.psy);
        // Without a difference the texts are stored as they were read and the title stays empty,
        // with eigeneFassung false.
        if (ownVersion) {
            const auto orLesson = [](QString& mine, const QString& its) {
                if (mine.trimmed().isEmpty()) mine = its;
            };
            // Title and fachbegriffe are copied without a test, because both are still empty for a
            // linked entry at this point.
            own.title = lesson.title;
            orLesson(own.inhalt, lesson.inhalt);
            orLesson(own.hausaufgabe, lesson.hausaufgabe);
            orLesson(own.schuelerbeobachtung, lesson.schuelerbeobachtung);
            orLesson(own.differenzierung, lesson.differenzierung);
            own.fachbegriffe = lesson.fachbegriffe;
            orLesson(own.aue, lesson.aue);
            orLesson(own.psy, lesson.psy);
        }
    }
    wochenplanItems.push_back(WochenplanItemsCompanion::insert(
        id, stamp, dayId, _number(e, "position").value_or(index),
        {.title = _text(e, "Title"),
         .color = _color(e),
         .stundeId = stundeId,
         .fachId = fachId,
         .klasseId = _klasseOf(fachId),
         .aueId = aueId,
         .eigenerStundeTitle = own.title,
         .eigenerInhaltText = own.inhalt,
         .hausaufgabeText = own.hausaufgabe,
         .schuelerbeobachtungText = own.schuelerbeobachtung,
         .differenzierungText = own.differenzierung,
         .aue = own.aue,
         .psy = own.psy,
         .fachbegriffe = own.fachbegriffe,
         .isDoppelstunde = _flag(e, "isDoppelstunde"),
         .eigeneFassung = ownVersion}));
    _count(u"WochenplanItems"_s);
    // Material is read last because it needs the id allocated for this entry.
    _readMaterial(_value(e, "MaterialListe"), std::nullopt, id);
}

}  // namespace uwp
