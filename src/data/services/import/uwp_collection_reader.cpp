// "collection.json": the old app's library, classes down to lessons, read depth-first in document order.
#include "data/services/import/uwp_import_run.h"

#include "domain/klassenstufe.h"

using namespace Qt::StringLiterals;

namespace uwp {

// Anything but an array at the top level reads as an empty list, so valid JSON of another shape
// brings no rows and no error; only text that parseExportJson refuses throws.
void ImportRun::readCollection(const QString& text) {
    // Kept as a local for the whole walk: the list and each element below are references into it.
    const Json document = parseExportJson(u"collection.json"_s, text);
    const Json& klassenList = _asList(document);
    // An element that is no object still becomes a row, with an empty title and a derived id,
    // because _asMap hands over an empty object for it.
    for (std::size_t i = 0; i < klassenList.size(); ++i) _readKlasse(_asMap(klassenList[i]), int(i));
}

void ImportRun::_readKlasse(const Json& e, int index) {
    // The children store this allocated id, not the file's. When a class is a copy with a GUID
    // already taken, its subjects hang from the newly derived id.
    const QString id = _allocateId(_text(e, "Id"), u"Klassen"_s);
    const QString title = _text(e, "Title");
    const QList<int> stufen = stufenOf(title);
    const std::optional<QString> schuljahr = _textOrNull(e, "Schuljahr");
    // Has to be filled before the subjects are read: _readFach looks the class up here.
    klassenInfo.insert(id, {schuljahr.value_or(QString()), stufen});
    klassen.push_back(KlassenCompanion::insert(id, stamp,
                                               {.title = title, .color = _color(e), .sortIndex = index,
                                                .schuljahr = schuljahr, .stufen = writeStufen(stufen)}));
    _count(u"Klassen"_s);
    const Json& list = _asList(_value(e, "Faecher"));
    for (std::size_t i = 0; i < list.size(); ++i) _readFach(_asMap(list[i]), id, int(i));
}

void ImportRun::_readFach(const Json& e, const QString& klasseId, int index) {
    const QString id = _allocateId(_text(e, "Id"), u"Faecher"_s);
    fachIds.insert(id);
    klasseOfFach.insert(id, klasseId);
    // operator[] would add an empty entry for an unknown class, but _readKlasse has inserted this
    // one just before. The reference holds because nothing below inserts into klassenInfo.
    const KlasseInfo& klasse = klassenInfo[klasseId];
    // Only the first level goes into the origin: stufen 5 and 6 give 5, and an empty list gives no
    // value. insertAll does not write these origins; the importer hands them to the merge that
    // follows it.
    fachOrigins[id] = FachOrigin{klasse.stufen.isEmpty() ? std::nullopt : std::optional<qint64>(klasse.stufen.first()),
                                 klasse.schuljahr};
    faecher.push_back(FaecherCompanion::insert(id, stamp, {.title = _text(e, "Title"), .color = _color(e), .sortIndex = index}));
    _count(u"Faecher"_s);

    // Warm-ups and teaching aids: both plain titled lists under the subject.
    const auto readList = [&](const char* key, const QString& table, auto& rows, QSet<QString>* ids) {
        // A missing key gives an empty list here, so a subject without warm-ups or aids simply
        // adds no rows.
        const Json& list = _asList(_value(e, key));
        for (std::size_t k = 0; k < list.size(); ++k) {
            const Json& a = _asMap(list[k]);
            const QString childId = _allocateId(_text(a, "Id"), table);
            // Only the warm-ups pass a set. Their allocated ids are collected in aueIds, while
            // teaching aids are passed with nullptr and leave no lookup behind.
            if (ids) ids->insert(childId);
            using Companion = typename std::decay_t<decltype(rows)>::value_type;
            // The record type is taken from the vector's element type, so one lambda serves both
            // tables; both companions must therefore accept the same arguments and fields.
            rows.push_back(Companion::insert(
                childId, stamp, id, {.title = _text(a, "Title"), .color = _color(a), .sortIndex = qint64(k)}));
            _count(table);
        }
    };
    readList("AUEs", u"AufwaermUebungen"_s, aufwaermUebungen, &aueIds);
    readList("Lehrmittels", u"Lehrmittel"_s, lehrmittel, nullptr);
    const Json& areas = _asList(_value(e, "LBs"));
    for (std::size_t k = 0; k < areas.size(); ++k) _readLernbereich(_asMap(areas[k]), id, int(k));
}

void ImportRun::_readLernbereich(const Json& e, const QString& fachId, int index) {
    const QString id = _allocateId(_text(e, "Id"), u"Lernbereiche"_s);
    lernbereiche.push_back(LernbereicheCompanion::insert(
        id, stamp, fachId, {.title = _text(e, "Title"), .color = _color(e), .sortIndex = index}));
    _count(u"Lernbereiche"_s);
    const Json& list = _asList(_value(e, "Sequenzen"));
    for (std::size_t i = 0; i < list.size(); ++i) _readSequenz(_asMap(list[i]), id, int(i));
}

void ImportRun::_readSequenz(const Json& e, const QString& lernbereichId, int index) {
    const QString id = _allocateId(_text(e, "Id"), u"Sequenzen"_s);
    // A missing or non-boolean flag counts as false, so such a sequence is stored as not
    // completed.
    sequenzen.push_back(SequenzenCompanion::insert(
        id, stamp, lernbereichId,
        {.title = _text(e, "Title"), .color = _color(e), .sortIndex = index,
         .bearbeitungAbgeschlossen = _flag(e, "bearbeitungAbgeschlossen")}));
    _count(u"Sequenzen"_s);
    const Json& list = _asList(_value(e, "Einheiten"));
    for (std::size_t i = 0; i < list.size(); ++i) _readEinheit(_asMap(list[i]), id, int(i));
}

void ImportRun::_readEinheit(const Json& e, const QString& sequenzId, int index) {
    const QString id = _allocateId(_text(e, "Id"), u"Einheiten"_s);
    // selectedForPrinting is the one flag in this walk that falls back to true: a unit is left out
    // of printing only when the file says false outright.
    einheiten.push_back(EinheitenCompanion::insert(
        id, stamp, sequenzId,
        {.title = _text(e, "Title"), .color = _color(e), .sortIndex = index, .inhalt = _content(e, "Inhalt"),
         .selectedForPrinting = _flag(e, "selectedForPrinting", true)}));
    _count(u"Einheiten"_s);
    const Json& list = _asList(_value(e, "Stunden"));
    for (std::size_t i = 0; i < list.size(); ++i) _readStunde(_asMap(list[i]), id, int(i));
}

void ImportRun::_readStunde(const Json& e, const QString& einheitId, int index) {
    const QString id = _allocateId(_text(e, "Id"), u"Stunden"_s);
    stundeIds.insert(id);
    // The assignment yields the entry stored in the map, so the row below and the lookup hold the
    // same texts. Title goes through _text and the rest through _content, which also blanks
    // placeholders and unifies line breaks.
    const LessonTexts& texts = stundeTexts[id] = {_text(e, "Title"),
                                                  _content(e, "Inhalt"),
                                                  _content(e, "Hausaufgabe"),
                                                  _content(e, "Schuelerbeobachtung"),
                                                  _content(e, "Differenzierung"),
                                                  _content(e, "Fachbegriffe"),
                                                  _content(e, "AUE"),
                                                  _content(e, "Psy")};
    // The unit is passed as an optional field here, not as a positional parent id as on the levels
    // above.
    stunden.push_back(StundenCompanion::insert(
        id, stamp,
        {.title = texts.title,
         .color = _color(e),
         .sortIndex = index,
         .einheitId = std::optional(einheitId),
         .inhaltText = texts.inhalt,
         .hausaufgabeText = texts.hausaufgabe,
         .schuelerbeobachtungText = texts.schuelerbeobachtung,
         .differenzierungText = texts.differenzierung,
         .fachbegriffe = texts.fachbegriffe,
         .aue = texts.aue,
         .psy = texts.psy,
         .geplant = _flag(e, "geplant"),
         .durchgefuehrt = _flag(e, "durchgefuehrt"),
         .isDoppelstunde = _flag(e, "isDoppelstunde")}));
    _count(u"Stunden"_s);
    // The lesson is the owner, so the week item stays empty. The material rows carry the allocated
    // lesson id and are inserted after the lessons.
    _readMaterial(_value(e, "MaterialListe"), id, std::nullopt);
}

}  // namespace uwp
