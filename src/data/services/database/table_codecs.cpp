/*
 * Settles for each synced table which JSON keys are filled in when absent and which are
 * device-local. kCodecKeys holds these choices in the fixed table order. The TableCodec
 * constructor finds its entry with keysOf() and has defaultValue() turn the SQL defaults into JSON
 * once; completed() and withoutLocalOnly() work from the two resulting objects. tableCodecs()
 * builds the codecs over a database, while syncedTableNames() reads the names straight from
 * kCodecKeys.
 */
#include "data/services/database/table_codecs.h"

#include <initializer_list>
#include <stdexcept>

namespace {

// Which fields of a synced table older JSON may lack, and which never leave the device. Their values
// are the columns' own defaults (NULL for a nullable column without one), so they cannot drift apart.
struct CodecKeys {
    const sql::TableInfo* table;
    // An initializer_list only refers to its elements. They live as long as the static array
    // kCodecKeys that is initialized with them, so entries are passed on by reference.
    std::initializer_list<QStringView> defaults;
    std::initializer_list<QStringView> localOnly;
};

// The order carries meaning: a table stands after those its columns refer to, so wochenplan_items
// follows wochenplan_tage, stunden and aufwaerm_uebungen. A new synced table needs an entry here
// and an add() at the same place in tableCodecs(). Fields go by their row names, such as
// "aWocheAb", not by their SQL names.
const CodecKeys kCodecKeys[] = {
    {&KlassenTable::kInfo, {u"jahresplanOhneFaecher"}, {}},
    {&FaecherTable::kInfo, {}, {}},
    {&AufwaermUebungenTable::kInfo, {}, {}},
    {&LehrmittelTable::kInfo, {}, {}},
    {&LernbereicheTable::kInfo, {}, {}},
    {&SequenzenTable::kInfo, {}, {}},
    {&EinheitenTable::kInfo, {}, {}},
    {&StundenTable::kInfo, {}, {u"schuelerbeobachtungDelta", u"schuelerbeobachtungText"}},
    {&PsychMassnahmenTable::kInfo, {}, {}},
    {&SonderstundenTable::kInfo, {}, {}},
    {&StundenplanSlotsTable::kInfo, {u"sonderstundeId", u"wochentyp"}, {}},
    {&WochenplaeneTable::kInfo, {u"wochentyp"}, {}},
    {&WochenplanTageTable::kInfo, {}, {}},
    {&WochenplanItemsTable::kInfo,
     {u"eigeneFassung", u"fachbegriffe", u"sonderstundeId", u"wochentyp", u"fortsetzungVon", u"fortsetzungNotiz",
      u"nichtFertig"},
     {u"schuelerbeobachtungDelta", u"schuelerbeobachtungText"}},
    {&MaterialItemsTable::kInfo, {}, {}},
    {&StundenLinksTable::kInfo, {}, {}},
    {&StickerTable::kInfo, {}, {}},
    {&StundenplanAufsichtenTable::kInfo, {}, {}},
    {&WochenplanAufsichtenTable::kInfo, {}, {}},
    {&WochenplanMerkpunkteTable::kInfo, {}, {}},
    {&JahresplanThemenTable::kInfo, {}, {}},
    {&JahresplanTermineTable::kInfo, {}, {}},
    {&HefteintraegeTable::kInfo, {}, {}},
    {&EinstellungenTable::kInfo,
     {u"aWocheAb"},
     {u"themeMode", u"zeigeHausaufgabe", u"zeigeMaterial", u"zeigeDifferenzierung", u"zeigeSchuelerbeobachtung",
      u"zeigeFachbegriffe", u"zeigeAue", u"zeigePsy", u"wocheZeigeInhalt", u"wocheZeigeHausaufgabe", u"wocheZeigeMaterial",
      u"wocheZeigeDifferenzierung", u"wocheZeigeSchuelerbeobachtung", u"dokuZeigeInhalt", u"dokuZeigeHausaufgabe",
      u"dokuZeigeMaterial", u"dokuZeigeDifferenzierung", u"dokuZeigeFachbegriffe", u"dokuZeigeAue", u"dokuZeigePsy",
      u"dokuZeigeHefteintrag", u"dokuZeigeSchuelerbeobachtung", u"kastrinoAnsicht"}},
    {&ProfilTable::kInfo, {}, {}},
};

// The JSON value of a column's SQL default.
Json defaultValue(const sql::TableInfo& table, QStringView field) {
    for (const sql::ColumnInfo& c : table.columns) {
        if (c.fieldName != field) continue;
        // Without an SQL default, a nullable column such as wochentyp gives null. A NotNull column
        // such as updatedAt has no value to offer and ends in the exception below.
        if (!c.defaultSql) {
            if (c.nullable) return nullptr;
            break;
        }
        // The SQL literal becomes a typed value: "'system'" of themeMode turns into the text
        // system, and "0" of nichtFertig into false.
        switch (c.type) {
        case sql::ColumnType::Text: return sql::detail::textOfSqlLiteral(c.defaultSql).toStdString();
        case sql::ColumnType::Integer:
        case sql::ColumnType::Colour: return sql::detail::fieldDefault<qint64>(c.defaultSql);
        case sql::ColumnType::Bool: return sql::detail::fieldDefault<bool>(c.defaultSql);
        case sql::ColumnType::Real: return sql::detail::fieldDefault<double>(c.defaultSql);
        // Date defaults are not converted. A date column can be listed only when it is nullable
        // and has no default, like aWocheAb, which has already returned null above.
        case sql::ColumnType::DateTime:
        case sql::ColumnType::Date: break;
        }
        break;
    }
    // A misspelt field name ends here too, as no column matches it. The exception comes while the
    // codec is being built, so a wrong entry in kCodecKeys shows before any row is handled.
    throw std::logic_error("Kein Vorgabewert für " + table.nameAsQString().toStdString() + "." + field.toString().toStdString());
}

const CodecKeys& keysOf(const sql::TableInfo& table) {
    // Compares addresses, not names: the argument has to be the table's own kInfo object, and a
    // copy of it would not be found.
    for (const CodecKeys& keys : kCodecKeys)
        if (keys.table == &table) return keys;
    // Reached for sync_state, for example, which has no entry because it is never synced.
    throw std::logic_error("Keine synchronisierte Tabelle: " + table.nameAsQString().toStdString());
}

template <class Table>
void add(std::vector<std::unique_ptr<const TableCodec>>& out, const Table& table) {
    out.push_back(std::make_unique<TableCodecOf<Table>>(table));
}

}  // namespace

TableCodec::TableCodec(const sql::TableInfo& info) : info_(info), defaults_(Json::object()), localOnly_(Json::object()) {
    const CodecKeys& keys = keysOf(info);
    for (QStringView field : keys.defaults) defaults_.emplace(field.toString().toStdString(), defaultValue(info, field));
    for (QStringView field : keys.localOnly) localOnly_.emplace(field.toString().toStdString(), defaultValue(info, field));
}

Json TableCodec::withoutLocalOnly(const Json& json) const {
    Json out = Json::object();
    // Looks at top-level keys only; values are copied whole.
    for (const auto& [key, value] : json.items())
        if (!localOnly_.contains(key)) out[key] = value;
    return out;
}

Json TableCodec::completed(const Json& json) const {
    // For a week plan from before wochentyp, the copy starts as {"wochentyp": null} and then takes
    // over every key that the JSON does have. Keys unknown to the table pass through as well.
    Json out = defaults_;
    for (const auto& [key, value] : json.items()) out[key] = value;
    return out;
}

std::vector<std::unique_ptr<const TableCodec>> tableCodecs(const AppDatabase& db) {
    std::vector<std::unique_ptr<const TableCodec>> out;
    out.reserve(std::size(kCodecKeys));
    // These calls have to follow the order of kCodecKeys, because readers of syncedTableNames()
    // expect the same sequence. Nothing here compares the two lists.
    add(out, db.klassen());
    add(out, db.faecher());
    add(out, db.aufwaermUebungen());
    add(out, db.lehrmittel());
    add(out, db.lernbereiche());
    add(out, db.sequenzen());
    add(out, db.einheiten());
    add(out, db.stunden());
    add(out, db.psychMassnahmen());
    add(out, db.sonderstunden());
    add(out, db.stundenplanSlots());
    add(out, db.wochenplaene());
    add(out, db.wochenplanTage());
    add(out, db.wochenplanItems());
    add(out, db.materialItems());
    add(out, db.stundenLinks());
    add(out, db.sticker());
    add(out, db.stundenplanAufsichten());
    add(out, db.wochenplanAufsichten());
    add(out, db.wochenplanMerkpunkte());
    add(out, db.jahresplanThemen());
    add(out, db.jahresplanTermine());
    add(out, db.hefteintraege());
    add(out, db.einstellungen());
    add(out, db.profil());
    return out;
}

QStringList syncedTableNames() {
    QStringList out;
    for (const CodecKeys& keys : kCodecKeys) out << keys.table->nameAsQString();
    return out;
}
