#pragma once

// The app over a small database with something on every page, on Wednesday 8 October 2025 (KW 41): a class
// 4a with Mathematik, a learning area, a sequence with a unit and a lesson, the lesson in the week and a
// period in the timetable, materials and links, a year plan topic and a test, a special period. File dialogs answer "cancelled"
// and printing goes nowhere, so nothing a walk presses waits for a person. The display can be changed while
// the app runs, as when the window moves to another screen.

#include "app_page_test.h"
#include "data/repositories/link_repository.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/timetable_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/tables.h"
#include "domain/iso_week.h"
#include "fake_file_dialogs.h"
#include "fake_print_service.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/year_plan/view_models/year_plan_view_model.h"

#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <optional>

class SeededApp : public AppPageTest<> {
protected:
    static constexpr QSizeF kDesktop{1920, 1080};
    static constexpr QSizeF kPhone{900, 560};  // a phone on its side: the compact rail from 640

    std::shared_ptr<QSizeF> display = std::make_shared<QSizeF>(kDesktop);
    std::shared_ptr<FakeFileDialogs> fileDialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakePrintService> printer = std::make_shared<FakePrintService>();
    QString entryId;  // the lesson's week entry

    static inline const QString kLesson = QStringLiteral("st1");
    static inline const QString kSequence = QStringLiteral("seq");
    static inline const QString kClass = QStringLiteral("k4a");

    void start(QSize window = {1280, 800}, const QString& theme = QStringLiteral("light")) {
        AppOptions options;
        options.window = window;
        options.themeMode = theme;
        options.extra = {displaySizeProvider.overrideWithValue([d = display] { return std::optional<QSizeF>(*d); }),
                         fileDialogsProvider.overrideWithValue(std::shared_ptr<FileDialogs>(fileDialogs)),
                         printServiceProvider.overrideWithValue(std::shared_ptr<PrintService>(printer))};
        startApp(options, tickingClock(DateTime::local(2025, 10, 8, 9)));
        seed();
        YearPlanSelection::showClass(c(), kClass);
    }

    void seed() {
        const DateTime t = DateTime::local(2025, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(kClass, t, {.title = QStringLiteral("4a"), .sortIndex = 0,
                                                          .schuljahr = QStringLiteral("2025/2026"),
                                                          .stufen = QStringLiteral("4")}));
            s.insert(FaecherCompanion::insert(QStringLiteral("ma4"), t, {.title = QStringLiteral("Mathematik"),
                                                                         .color = 0xFF1E88E5, .klassenstufe = 4}));
            s.insert(LernbereicheCompanion::insert(QStringLiteral("lb"), t, QStringLiteral("ma4"),
                                                   {.title = QStringLiteral("Zahlen und Operationen")}));
            s.insert(SequenzenCompanion::insert(kSequence, t, QStringLiteral("lb"), {.title = QStringLiteral("Brüche")}));
            s.insert(EinheitenCompanion::insert(QStringLiteral("ein"), t, kSequence, {.title = QStringLiteral("Anteile")}));
            s.insert(StundenCompanion::insert(kLesson, t,
                                              {.title = QStringLiteral("Brüche erkunden"), .sequenzId = kSequence,
                                               .inhaltText = QStringLiteral("Pizza teilen, Anteile benennen.")}));
            s.insert(SonderstundenCompanion::insert(QStringLiteral("konf"), t,
                                                    {.title = QStringLiteral("Konferenz"), .color = 0xFF8E24AA}));
            s.insert(JahresplanThemenCompanion::insert(QStringLiteral("thema"), t, kClass, QStringLiteral("ma4"),
                                                       mondayOfIsoWeek(2025, 41), mondayOfIsoWeek(2025, 43),
                                                       {.titel = QStringLiteral("Brüche"), .sortIndex = 0}));
            s.insert(JahresplanTermineCompanion::insert(QStringLiteral("probe"), t, kClass, mondayOfIsoWeek(2025, 42),
                                                        {.fachId = QStringLiteral("ma4"),
                                                         .titel = QStringLiteral("Probe Brüche"),
                                                         .art = QStringLiteral("probe"), .sortIndex = 0}));
        });
        auto& weeks = *c().read(weekPlanRepositoryProvider);
        const QString week = await(weeks.createWeek({.fromTimetable = false, .week = 41, .year = 2025}));
        entryId = await(weeks.addEntry({.position = 0, .title = {}, .weekday = 3, .wochenplanId = week,
                                        .fachId = QStringLiteral("ma4"), .klasseId = kClass, .stundeId = kLesson}));
        auto materials = c().read(materialRepositoryProvider);
        await(materials->add(QStringLiteral("Pizzakarton"), ContentOwner{kLesson, true}));
        await(materials->add(QStringLiteral("Bruchstreifen"), ContentOwner{entryId, false}));
        auto links = c().read(linkRepositoryProvider);
        await(links->addWeb(QStringLiteral("www.grundschule-mathe.de/brueche"), ContentOwner{kLesson, true},
                            QStringLiteral("Bruchrechnen erklärt")));
        await(links->addFile(QStringLiteral("C:\\Unterricht\\Brüche.pdf"), ContentOwner{kLesson, true}));
        await(c().read(timetableRepositoryProvider)
                  ->addSlot({.position = 1, .title = QStringLiteral("Mathematik"), .weekday = 2,
                             .fachId = QStringLiteral("ma4"), .klasseId = kClass}));
    }

    // Goes to a branch's location, or pushes a detail page; true once its page shows.
    bool show(const QString& location, const QString& page, bool push = false) {
        auto router = c().read(routerProvider);
        if (push)
            router->push(location);
        else
            router->go(location);
        return processEventsUntil([&] { return AppHarness::shown(item(page)); });
    }
};
