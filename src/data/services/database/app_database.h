#pragma once

#include "data/services/database/tables.h"
#include "platform/sql/database.h"

#include <QString>

#include <span>
#include <stdexcept>

// Opening refused a file unchanged: made by a newer version of the program, or of no version it knows.
class RefusedDatabaseException : public std::runtime_error {
public:
    enum Reason { newerVersion, unknownVersion };
    RefusedDatabaseException(Reason reason, const QString& message)
        : std::runtime_error(message.toStdString()), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The planner's one database: the file "mirvo.sqlite" in the database directory (or a file given by
// tests), schema version 28, and one table object per table. Obtain it through databaseProvider.
class AppDatabase : public sql::Database {
    Q_OBJECT

public:
    static constexpr int schemaVersion = 28;

    // Without a path, the file "mirvo.sqlite" in mirvoDatabaseDirectory() (resolved on the worker at the
    // first job); with one, that file (":memory:" for a database in memory).
    explicit AppDatabase(const QString& filePath = {}, QObject* parent = nullptr);

    // Everything the schema consists of, in creation order.
    static std::span<const sql::TableInfo* const> allSchemaEntities();
    // Creation, upgrade from a stored version, and the pragmas of every open.
    static Schema migration();
    // Brings a file of schema version `from` to `to` by the steps from + 1 to `to`. Each step runs in a
    // transaction of its own that ends by storing the step's number as the file's version, so an
    // interrupted upgrade resumes after the last finished step. A file newer than this program (or of no
    // known version) is refused unchanged. Runs while the connection opens, before foreign keys are on.
    static void upgrade(sql::Session& s, int from, int to);

    const KlassenTable& klassen() const { return klassen_; }
    const FaecherTable& faecher() const { return faecher_; }
    const LernbereicheTable& lernbereiche() const { return lernbereiche_; }
    const SequenzenTable& sequenzen() const { return sequenzen_; }
    const EinheitenTable& einheiten() const { return einheiten_; }
    const StundenTable& stunden() const { return stunden_; }
    const AufwaermUebungenTable& aufwaermUebungen() const { return aufwaermUebungen_; }
    const LehrmittelTable& lehrmittel() const { return lehrmittel_; }
    const PsychMassnahmenTable& psychMassnahmen() const { return psychMassnahmen_; }
    const SonderstundenTable& sonderstunden() const { return sonderstunden_; }
    const HefteintraegeTable& hefteintraege() const { return hefteintraege_; }
    const StundenplanSlotsTable& stundenplanSlots() const { return stundenplanSlots_; }
    const WochenplaeneTable& wochenplaene() const { return wochenplaene_; }
    const WochenplanTageTable& wochenplanTage() const { return wochenplanTage_; }
    const WochenplanItemsTable& wochenplanItems() const { return wochenplanItems_; }
    const MaterialItemsTable& materialItems() const { return materialItems_; }
    const StundenLinksTable& stundenLinks() const { return stundenLinks_; }
    const EinstellungenTable& einstellungen() const { return einstellungen_; }
    const StickerTable& sticker() const { return sticker_; }
    const StundenplanAufsichtenTable& stundenplanAufsichten() const { return stundenplanAufsichten_; }
    const WochenplanAufsichtenTable& wochenplanAufsichten() const { return wochenplanAufsichten_; }
    const WochenplanMerkpunkteTable& wochenplanMerkpunkte() const { return wochenplanMerkpunkte_; }
    const ProfilTable& profil() const { return profil_; }
    const JahresplanThemenTable& jahresplanThemen() const { return jahresplanThemen_; }
    const JahresplanTermineTable& jahresplanTermine() const { return jahresplanTermine_; }
    const SyncStateTable& syncState() const { return syncState_; }

private:
    KlassenTable klassen_;
    FaecherTable faecher_;
    LernbereicheTable lernbereiche_;
    SequenzenTable sequenzen_;
    EinheitenTable einheiten_;
    StundenTable stunden_;
    AufwaermUebungenTable aufwaermUebungen_;
    LehrmittelTable lehrmittel_;
    PsychMassnahmenTable psychMassnahmen_;
    SonderstundenTable sonderstunden_;
    HefteintraegeTable hefteintraege_;
    StundenplanSlotsTable stundenplanSlots_;
    WochenplaeneTable wochenplaene_;
    WochenplanTageTable wochenplanTage_;
    WochenplanItemsTable wochenplanItems_;
    MaterialItemsTable materialItems_;
    StundenLinksTable stundenLinks_;
    EinstellungenTable einstellungen_;
    StickerTable sticker_;
    StundenplanAufsichtenTable stundenplanAufsichten_;
    WochenplanAufsichtenTable wochenplanAufsichten_;
    WochenplanMerkpunkteTable wochenplanMerkpunkte_;
    ProfilTable profil_;
    JahresplanThemenTable jahresplanThemen_;
    JahresplanTermineTable jahresplanTermine_;
    SyncStateTable syncState_;
};
