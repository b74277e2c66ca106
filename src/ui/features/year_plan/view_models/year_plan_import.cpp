/*
 * Brings a year plan into a class, from pasted or opened text or from another class's plan, and
 * builds the prompt text with which an AI can write such a plan. Both sources end in a
 * YearPlanFile: check() parses text into one, a carry-over hands it in as the preset. From there
 * showFile() matches the file's subjects to those of the class, prepare() works out the entries,
 * and importNow() writes them and offers an undo. The flags checking_, preparing_ and busy_ keep
 * these steps from overlapping, and generation_ drops the result of a preparation that a later
 * choice has replaced. The coroutines that open the overlays look again after waiting whether
 * their item is still on screen.
 */
#include "ui/features/year_plan/view_models/year_plan_import.h"

#include "data/repositories/settings_repository.h"
#include "domain/bundesland.h"
#include "domain/school_year.h"
#include "domain/school_year_weeks.h"
#include "domain/year_plan_carry_over.h"
#include "l10n/app_localizations.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/core/files/file_dialogs.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/year_plan/view_models/year_plan_dialogs.h"
#include "ui/features/year_plan/view_models/first_value.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPromise>
#include <QQuickWindow>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcYearPlanImport, "mirvo.yearplan.import")

namespace {

using yearPlanFlow::FirstValue;

// Failures whose text is the whole German message.
class Refused : public std::runtime_error {
public:
    // toStdString() encodes as UTF-8, so umlauts in the message survive the way through what().
    explicit Refused(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Without a messenger for the item the text is dropped silently.
void say(QQuickItem* context, const QString& text) {
    if (auto* messenger = writeFeedback::messengerOf(context)) messenger->show({text, {}, {}, 4000});
}

// Runs after waits, when the window may be gone: the reason is logged in any case and shown only
// while the controller still exists.
void sayFailure(const QPointer<SnackBarController>& messenger, const QString& what, std::exception_ptr error) {
    const QString reason = writeFeedback::errorText(error);
    qCWarning(lcYearPlanImport) << what << reason;
    if (messenger) messenger->show({what + reason, {}, {}, 4000});
}

// Asked again after a wait, because the item may meanwhile have been destroyed (the pointer is
// then null), taken out of its window or hidden.
bool onScreen(const QPointer<QQuickItem>& at) { return at && at->window() && at->isVisible(); }

// Counts the bytes the text takes as UTF-8 without encoding it: "a" is 1, "ä" 2, "€" 3. Above the
// limit the early return gives the number of UTF-16 units instead, which is enough for a
// comparison with the limit but is not the exact size.
qsizetype utf8Size(const QString& text) {
    if (text.size() > kYearPlanFileMaxBytes) return text.size();  // at least one byte per unit
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A surrogate pair is one character of 4 bytes, so its second half is skipped. A lone
            // surrogate falls to the last branch and counts 3, the size of the replacement
            // character.
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}

// What the review needs to know about the class before the file's subjects can be matched.
struct ReviewBase {
    QList<ContentNode> subjects;
    // True when the class has at least one topic or date already; importNow() replaces only then.
    bool hasEntries = false;
};

// The parameters are taken by value so that they live in the coroutine's frame across both waits.
// The plan is read after the subjects, and a failure of either read reaches the caller through the
// future.
QFuture<ReviewBase> loadReviewBase(std::shared_ptr<ContentRepository> content,
                                   std::shared_ptr<YearPlanRepository> plans, QString klasseId) {
    ReviewBase out;
    QFuture<QList<ContentNode>> subjects = content->children(ContentLevel::fach, ContentRepository::Under{klasseId});
    out.subjects = co_await subjects;
    QFuture<YearPlan> plan = plans->loadPlan(klasseId);
    const YearPlan existing = co_await plan;
    out.hasEntries = !existing.topics.isEmpty() || !existing.dates.isEmpty();
    co_return out;
}

// The import as it would be written: empty for a class without a start year.
QFuture<YearPlanImport> prepareFor(state::ProviderContainer& container, KlasseRow klasse,
                                   std::shared_ptr<const YearPlanFile> file,
                                   QHash<QString, std::optional<QString>> choices) {
    const auto repository = container.read(yearPlanRepositoryProvider);
    // Stays in the coroutine's frame until its future has been awaited.
    const FirstValue<EinstellungenRow> settingsValue(container, settingsProvider);
    QFuture<EinstellungenRow> settingsFuture = settingsValue.future();
    const EinstellungenRow settings = co_await settingsFuture;
    const std::optional<int> start = startYearOf(klasse.schuljahr.value_or(QString()));
    // No week can be placed without a start year. showFile() sets noYear_ by the same test, so
    // notes() tells the user why nothing is there to import.
    if (!start) co_return YearPlanImport{};
    SchoolYearCalendar calendar(schoolYearRows(*start, Bundesland::byName(settings.bundesland)), *start);
    // The shared pointer held by this coroutine keeps the file alive while the repository works on
    // it.
    QFuture<YearPlanImport> prepared = repository->prepareImport(std::move(calendar), *file, std::move(choices));
    co_return co_await prepared;
}

QString entriesText(int count) {
    return count == 1 ? u"1 Eintrag"_s : QString::number(count) + u" Einträge"_s;
}

QString titleOrDash(const QString& title) { return title.isEmpty() ? u"–"_s : title; }

}  // namespace

namespace yearPlanImport {

// Runs on a pool thread, so it touches no UI and reports by throwing Refused with a complete
// German message; that is why open() passes an empty prefix to fail().
QString readImportFile(const QString& path) {
    const QFileInfo info(path);
    const QString unreadable = u"Die Datei ließ sich nicht lesen: "_s;
    if (!info.exists()) throw Refused(unreadable + u"Es gibt sie nicht (mehr)."_s);
    if (info.isDir()) throw Refused(unreadable + u"Das ist ein Ordner."_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // isReadable() is asked as well, so a missing read permission gets the plain wording even
        // when the open error is reported as something else.
        if (file.error() == QFileDevice::PermissionsError || !info.isReadable())
            throw Refused(unreadable + u"Das Lesen ist nicht erlaubt."_s);
        throw Refused(unreadable + file.errorString());
    }
    // Refuses a large regular file before anything of it is read into memory.
    if (file.size() > kYearPlanFileMaxBytes) throw Refused(kFileTooLarge);
    // A file that grows while it is read (a pipe, a device) is cut at the limit, not read to its end.
    const QByteArray bytes = file.read(kYearPlanFileMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) throw Refused(unreadable + file.errorString());
    // One byte more than the limit was asked for, so the two cases can be told apart: exactly the
    // limit is accepted, limit + 1 means there was more and the text would have been cut.
    if (bytes.size() > kYearPlanFileMaxBytes) throw Refused(kFileTooLarge);
    // Invalid UTF-8 does not throw here; it turns into replacement characters.
    return QString::fromUtf8(bytes);
}

// Adds the detail only when it is a whole number: title "Englisch" with detail "7" gives "Englisch
// · Klasse 7", while with "7a" or an empty detail the title stands alone.
QString subjectLabel(const ContentNode& subject) {
    bool whole = false;
    subject.detail.toInt(&whole);
    const QString title = titleOrDash(subject.title);
    return whole ? title + u" · Klasse "_s + subject.detail : title;
}

QList<CarryLine> carryLines(const QList<YearPlanRepository::ClassWithPlan>& sources) {
    QList<CarryLine> out;
    // The repository lists the classes with a year first (newest first); those without one come last,
    // under one empty heading, wherever they stood.
    QList<const YearPlanRepository::ClassWithPlan*> withYear, without;
    // The two lists hold pointers into `sources`, which stays unchanged while they are used. A
    // year of blanks counts as no year.
    for (const auto& s : sources) {
        const QString year = s.klasse.schuljahr.value_or(QString()).trimmed();
        (year.isEmpty() ? without : withYear).append(&s);
    }
    // Empty at first, so the first class with a year opens a heading.
    std::optional<QString> current;
    const auto line = [](const YearPlanRepository::ClassWithPlan& s) {
        return CarryLine{false, titleOrDash(s.klasse.title), entriesText(s.count), s.klasse.id};
    };
    for (const auto* s : withYear) {
        const QString year = s->klasse.schuljahr.value_or(QString()).trimmed();
        // Only neighbours are compared, so the order of the sources matters: years 2026/2027,
        // 2026/2027, 2025/2026 give two headings and three class lines.
        if (current != year) {
            out.append({true, year, {}, {}});
            current = year;
        }
        out.append(line(*s));
    }
    if (!without.isEmpty()) {
        out.append({true, {}, {}, {}});
        for (const auto* s : without) out.append(line(*s));
    }
    return out;
}

// Finishes when the overlay has closed. Without an item in a window nothing is opened and no model
// is made.
QFuture<void> showYearPlanImport(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse,
                                 YearPlanImportOptions options) {
    if (!context || !context->window()) co_return;
    auto* model = keptWithWindow(new YearPlanImportModel(container, std::move(klasse), std::move(options), context), context);
    // A weak pointer, since the model may be destroyed while the overlay is open.
    const QPointer<YearPlanImportModel> page(model);
    const QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    const QString file = u"YearPlanImportPage.qml"_s;
    co_await openOverlay(context, file, properties);
    releaseAfterClosing(page);
}

// Picks a source class, converts its plan to the weeks of the new year and passes the result to
// the import page for review. Nothing is written here. The messenger is fetched before the first
// wait so that failures can still be shown when the item itself has gone.
QFuture<void> showCarryOver(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse) {
    if (!context || !context->window()) co_return;
    const QPointer<QQuickItem> at(context);
    const QPointer<SnackBarController> messenger(writeFeedback::messengerOf(context));
    const auto repository = container.read(yearPlanRepositoryProvider);
    QList<YearPlanRepository::ClassWithPlan> sources;
    try {
        QFuture<QList<YearPlanRepository::ClassWithPlan>> listed = repository->classesWithPlans();
        sources = co_await listed;
    } catch (...) {
        sayFailure(messenger, u"Die Jahrespläne ließen sich nicht lesen: "_s, std::current_exception());
        co_return;
    }
    // A class is not offered as a source for itself.
    sources.removeIf([&](const auto& s) { return s.klasse.id == klasse.id; });
    if (!onScreen(at)) co_return;

    auto* model = keptWithWindow(new CarrySourceModel(carryLines(sources)), at.data());
    const QPointer<CarrySourceModel> choice(model);
    const QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    const QString dialogFile = u"YearPlanCarrySource.qml"_s;
    const QVariant answer = co_await openOverlay(at.data(), dialogFile, properties);
    releaseAfterClosing(choice);
    // An overlay closed without a choice gives an invalid QVariant and so an empty id, which ends
    // the flow below.
    const QString sourceId = answer.toString();
    const auto source = std::find_if(sources.cbegin(), sources.cend(),
                                     [&](const auto& s) { return s.klasse.id == sourceId; });
    if (sourceId.isEmpty() || source == sources.cend() || !onScreen(at)) co_return;
    // Copied, so that the steps after further waits use their own row.
    const KlasseRow from = source->klasse;

    // Both years must name their weeks; a class that cannot is named, with the form that works.
    const QString oldYear = from.schuljahr.value_or(QString());
    const QString newYear = klasse.schuljahr.value_or(QString());
    const std::optional<int> oldStart = startYearOf(oldYear);
    const std::optional<int> newStart = startYearOf(newYear);
    if (!oldStart || !newStart) {
        // Names the class whose year is unusable. With a source year of "26" and a valid target
        // the source is named; when both are unusable it is the source too, as oldStart is tested
        // first.
        const QString title = titleOrDash(oldStart ? klasse.title : from.title);
        say(at.data(), u"Übernehmen geht nicht: „"_s + title + u"“ hat kein Schuljahr in der Form 2026/2027."_s);
        co_return;
    }
    YearPlanFile carried;
    try {
        const FirstValue<EinstellungenRow> settingsValue(container, settingsProvider);
        QFuture<EinstellungenRow> settingsFuture = settingsValue.future();
        const EinstellungenRow settings = co_await settingsFuture;
        // Both calendars are built for the one state in the current settings, the old year's as
        // well.
        const Bundesland state = Bundesland::byName(settings.bundesland);
        QFuture<YearPlanFile> made =
            repository->carryOver(from, schoolYearRows(*oldStart, state), schoolYearRows(*newStart, state));
        carried = co_await made;
    } catch (...) {
        sayFailure(messenger, u"Der Jahresplan ließ sich nicht übernehmen: "_s, std::current_exception());
        co_return;
    }
    if (!onScreen(at)) co_return;
    YearPlanImportOptions options;
    // With a preset, start() skips the text step and goes straight to the review, and back()
    // closes the page.
    options.preset = std::move(carried);
    options.title = AppLocalizations::of().yearPlanCarryTitle(from.title, oldYear);
    QFuture<void> shown = showYearPlanImport(at.data(), container, klasse, std::move(options));
    co_await shown;
}

// Collects the titles of the class's subjects and of the areas under them. The areas are read one
// subject after another, which keeps the prompt in the order of the subjects.
QFuture<QString> yearPlanPromptFor(state::ProviderContainer& container, KlasseRow klasse) {
    const auto content = container.read(contentRepositoryProvider);
    const Clock clock = container.read(clockProvider);
    const QStringList hidden = readHiddenSubjects(klasse.jahresplanOhneFaecher);
    QFuture<QList<ContentNode>> listed = content->children(ContentLevel::fach, ContentRepository::Under{klasse.id});
    const QList<ContentNode> subjects = co_await listed;
    QList<PromptSubject> prompt;
    for (const ContentNode& subject : subjects) {
        // Tested before the areas are read, so a hidden subject costs no query.
        if (hidden.contains(subject.id)) continue;
        QFuture<QList<ContentNode>> areas =
            content->children(ContentLevel::lernbereich, ContentRepository::Under{subject.id});
        const QList<ContentNode> found = co_await areas;
        PromptSubject entry;
        entry.title = subject.title;
        for (const ContentNode& area : found) entry.lernbereiche << area.title;
        prompt.append(entry);
    }
    const QString year = klasse.schuljahr.value_or(QString()).trimmed();
    // A class without a year gets the school year of the present day, so the prompt names one in
    // either case.
    co_return yearPlanPrompt(klasse.title, year.isEmpty() ? schoolYearOf(clock()) : year, prompt);
}

// Shows the guide and, when it is answered with true, opens the import page on the same item. Any
// other answer, or an item no longer on screen, ends here.
QFuture<void> showAiImportGuide(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse) {
    if (!context || !context->window()) co_return;
    const QPointer<QQuickItem> at(context);
    auto* model = keptWithWindow(new AiGuideModel(container, klasse, context), context);
    const QPointer<AiGuideModel> guide(model);
    const QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    const QString file = u"YearPlanAiGuide.qml"_s;
    const QVariant answer = co_await openOverlay(context, file, properties);
    releaseAfterClosing(guide);
    if (!answer.toBool() || !onScreen(at)) co_return;
    YearPlanImportOptions options;
    // Makes start() take the clipboard and check it without another tap.
    options.pasteNow = true;
    QFuture<void> shown = showYearPlanImport(at.data(), container, klasse, std::move(options));
    co_await shown;
}

}  // namespace yearPlanImport

// ---- Review lines

int YearPlanImportRows::rowCount(const QModelIndex& parent) const {
    // A flat list, so no row has children. While no file is shown there are no rows, not even the
    // top and bottom ones.
    if (parent.isValid() || !shown_) return 0;
    const qsizetype problems = fileProblems_.size() + messages_.size();
    // The rows are top, one per subject name, a heading with the problems if there are any, and
    // bottom. With 3 names and 2 problems that is 1 + 3 + 3 + 1 = 8; without problems it is 5.
    return int(1 + names_.size() + (problems > 0 ? problems + 1 : 0) + 1);
}

// The row's place decides its kind. Top and bottom carry an empty text and zeros, so that a
// delegate bound to these roles gets defined values.
QVariant YearPlanImportRows::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    const int count = rowCount();
    if (!index.isValid() || row < 0 || row >= count) return {};
    if (row == 0 || row == count - 1) {
        if (role == KindRole) return row == 0 ? u"top"_s : u"bottom"_s;
        return role == TextRole ? QVariant(QString()) : QVariant(0);
    }
    if (row < problemStart()) {
        const int k = row - 1;
        switch (role) {
        case KindRole: return u"subject"_s;
        case TextRole: return names_[k];
        case ChoiceRole: return choices_.value(k);
        case NumberRole: return k;
        default: return {};
        }
    }
    // The heading gets -1 and the problems count from 0, the file's own first and then the
    // preparation's messages.
    const int k = row - problemStart() - 1;
    switch (role) {
    case KindRole: return k < 0 ? u"heading"_s : u"problem"_s;
    case TextRole:
        return k < 0                          ? u"Nicht wie in der Datei übernommen"_s
               : k < fileProblems_.size() ? fileProblems_[k]
                                              : messages_[k - fileProblems_.size()];
    case NumberRole: return k;
    case ChoiceRole: return 0;
    default: return {};
    }
}

QHash<int, QByteArray> YearPlanImportRows::roleNames() const {
    return {{KindRole, "kind"}, {TextRole, "text"}, {ChoiceRole, "choice"}, {NumberRole, "number"}};
}

// Starts a new review or, with shown false, empties the list. `choices` needs one entry per name,
// since setChoice() checks its index against the names. The messages are cleared because they
// belong to the preparation before.
void YearPlanImportRows::reset(bool shown, const QStringList& names, const QList<int>& choices,
                               const QStringList& fileProblems) {
    beginResetModel();
    shown_ = shown;
    names_ = names;
    choices_ = choices;
    fileProblems_ = fileProblems;
    messages_.clear();
    endResetModel();
}

void YearPlanImportRows::setChoice(int subject, int choice) {
    if (subject < 0 || subject >= names_.size() || choices_[subject] == choice) return;
    choices_[subject] = choice;
    // One further down because of the top row: subject 0 stands in row 1.
    const QModelIndex at = index(subject + 1);
    emit dataChanged(at, at, {ChoiceRole});
}

// Swaps the messages as a removal followed by an insertion. Each change of messages_ lies between
// its begin and end call, because rowCount() is computed from it and views must see the two agree.
void YearPlanImportRows::setMessages(const QStringList& messages) {
    if (messages == messages_ || !shown_) return;
    // Only the preparation's lines change: the subject rows and the file's lines keep their delegates. The
    // heading comes and goes with them when the file has no lines of its own.
    const int heading = problemStart();
    const int firstMessage = heading + 1 + int(fileProblems_.size());
    if (!messages_.isEmpty()) {
        // Without file problems the heading goes too. If it is in row 4 and 2 messages follow,
        // rows 4 to 6 are removed; with 1 file problem the heading stays and rows 6 to 7 go.
        beginRemoveRows({}, fileProblems_.isEmpty() ? heading : firstMessage, firstMessage + int(messages_.size()) - 1);
        messages_.clear();
        endRemoveRows();
    }
    if (!messages.isEmpty()) {
        beginInsertRows({}, fileProblems_.isEmpty() ? heading : firstMessage, firstMessage + int(messages.size()) - 1);
        messages_ = messages;
        endInsertRows();
    }
}

// ---- The import page

YearPlanImportModel::YearPlanImportModel(state::ProviderContainer& container, KlasseRow klasse,
                                         YearPlanImportOptions options, QQuickItem* context, QObject* parent)
    : QObject(parent),
      container_(&container),
      klasse_(std::move(klasse)),
      options_(std::move(options)),
      context_(context),
      windowItem_(context && context->window() ? context->window()->contentItem() : nullptr),
      rows_(new YearPlanImportRows(this)) {}

QString YearPlanImportModel::pageTitle() const {
    return options_.title ? *options_.title : AppLocalizations::of().yearPlanImportTitle(klasse_.title);
}

QString YearPlanImportModel::summary() const {
    if (!prepared_) return {};
    return AppLocalizations::of().yearPlanImportSummary(int(prepared_->topics.size()), int(prepared_->tests.size()),
                                                        int(prepared_->dates.size()));
}

QString YearPlanImportModel::leftOut() const {
    if (!prepared_ || prepared_->skipped == 0) return {};
    return AppLocalizations::of().yearPlanImportLeft(prepared_->skipped);
}

// Hints above the review that do not block it. Class and year are compared as plain text, and only
// where the file names them.
QStringList YearPlanImportModel::notes() const {
    QStringList out;
    if (!file_) return out;
    const auto& l10n = AppLocalizations::of();
    const QString year = klasse_.schuljahr.value_or(QString());
    if (file_->klasse && *file_->klasse != klasse_.title)
        out << l10n.yearPlanImportOtherClass(*file_->klasse, klasse_.title);
    if (file_->schuljahr && *file_->schuljahr != year) out << l10n.yearPlanImportOtherYear(*file_->schuljahr, year);
    if (noYear_) out << l10n.yearPlanNoYear(year);
    return out;
}

// Entry 0 means the subject is left out, so the class's subject k is option k + 1. showFile() and
// setChoice() count on this shift.
QStringList YearPlanImportModel::subjectOptions() const {
    QStringList out{u"nicht übernehmen"_s};
    for (const ContentNode& s : subjects_) out << yearPlanImport::subjectLabel(s);
    return out;
}

// prepare() leaves the earlier result in prepared_ while it works, so preparing_ has to be tested
// too: otherwise entries made for an older choice could be written.
bool YearPlanImportModel::canImport() const {
    return prepared_ && !preparing_ && !busy_ && prepared_->count() > 0;
}

// Does the page's first step: a preset goes to the review, pasteNow takes the clipboard, and
// otherwise the page waits for the user.
void YearPlanImportModel::start() {
    if (options_.preset) {
        showFile(std::make_shared<const YearPlanFile>(*options_.preset));
        return;
    }
    if (!options_.pasteNow) return;
    const QString before = error_;
    const QString text = QGuiApplication::clipboard()->text();
    paste();
    // paste() reports a text that is too long only through error_, so an unchanged error_ is the
    // sign that the text was passed on and may be checked.
    if (error_ == before && !text.trimmed().isEmpty()) check(text);
}

void YearPlanImportModel::paste() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    // The limit is in bytes, and a text with many umlauts has fewer units than bytes.
    if (utf8Size(text) > kYearPlanFileMaxBytes) {
        error_ = yearPlanImport::kClipboardTooLong;
        emit changed();
        return;
    }
    emit textReplaced(text);
}

void YearPlanImportModel::open() {
    if (checking_ || !context_) return;
    const auto dialogs = container_->read(fileDialogsProvider);
    QFuture<std::optional<QString>> asked = dialogs->openFile(context_->window(), FileGroups::yearPlanOpen());
    // Stays set through the dialog and the reading, so neither a second dialog nor a check can
    // start meanwhile.
    checking_ = true;
    emit changed();
    sql::deliver(asked, this, [this](QFuture<std::optional<QString>> f) {
        std::optional<QString> path;
        try {
            path = f.result();
        } catch (...) {
            checking_ = false;
            fail(error_, {}, std::current_exception());
            return;
        }
        // The dialog was cancelled, which is no error: an earlier message stays.
        if (!path) {
            checking_ = false;
            emit changed();
            emit settled();
            return;
        }
        const QString chosen = *path;
        // The pool's lambda holds only the path, not the page, which may be closed before the file
        // has been read.
        sql::deliver(async::onPool([chosen] { return yearPlanImport::readImportFile(chosen); }), this,
                     [this](QFuture<QString> read) {
                         // Has to be cleared before check() below, which returns at once while it
                         // is set.
                         checking_ = false;
                         QString text;
                         try {
                             text = read.result();
                         } catch (...) {
                             fail(error_, {}, std::current_exception());
                             return;
                         }
                         emit textReplaced(text);
                         check(text);
                     });
    });
}

// Parses the text and goes on to the review. A blank text, or a call while another step runs, does
// nothing.
void YearPlanImportModel::check(const QString& text) {
    if (checking_ || busy_ || text.trimmed().isEmpty()) return;
    checking_ = true;
    emit changed();
    // Off the UI thread: a text near the limit takes a while to read.
    const QString copy = text;
    sql::deliver(async::onPool([copy] { return std::make_shared<const YearPlanFile>(readYearPlanFile(copy)); }), this,
                 [this](QFuture<std::shared_ptr<const YearPlanFile>> f) {
                     std::shared_ptr<const YearPlanFile> file;
                     try {
                         file = f.result();
                     } catch (const YearPlanFormatException& e) {
                         checking_ = false;
                         error_ = e.message();
                         emit changed();
                         emit settled();
                         return;
                     } catch (...) {
                         checking_ = false;
                         fail(error_, u"Der Text ließ sich nicht prüfen: "_s, std::current_exception());
                         return;
                     }
                     // checking_ is still set here; showFile() keeps it so until the subjects have
                     // been loaded, so the page is not free in between.
                     showFile(std::move(file));
                 });
}

void YearPlanImportModel::edited() {
    if (error_.isEmpty()) return;
    error_.clear();
    emit changed();
}

// Loads the class's subjects, proposes one for each name in the file and starts the first
// preparation. The file and its fields are taken over only after the loading succeeded, so a
// failure leaves the state before as it was.
void YearPlanImportModel::showFile(std::shared_ptr<const YearPlanFile> file) {
    checking_ = true;
    emit changed();
    QFuture<ReviewBase> base = loadReviewBase(container_->read(contentRepositoryProvider),
                                              container_->read(yearPlanRepositoryProvider), klasse_.id);
    sql::deliver(base, this, [this, file](QFuture<ReviewBase> f) {
        checking_ = false;
        ReviewBase loaded;
        try {
            loaded = f.result();
        } catch (...) {
            fail(error_, u"Die Fächer der Klasse ließen sich nicht lesen: "_s, std::current_exception());
            return;
        }
        error_.clear();
        file_ = file;
        subjects_ = loaded.subjects;
        hasEntries_ = loaded.hasEntries;
        noYear_ = !startYearOf(klasse_.schuljahr.value_or(QString()));
        names_ = file->subjectNames();
        QList<SubjectRef> refs;
        for (const ContentNode& s : subjects_) refs.append({s.id, s.title});
        const auto matched = matchSubjects(names_, refs);
        choices_.clear();
        QList<int> options;
        for (const QString& name : std::as_const(names_)) {
            // A carried-over file names the source's subject; that wins where this class has it too.
            const QString hint = file->subjectIds.value(name);
            // The hint counts only if this class really has a subject with that id; otherwise the
            // match by name decides.
            const bool hinted = std::any_of(subjects_.cbegin(), subjects_.cend(),
                                            [&](const ContentNode& s) { return !hint.isEmpty() && s.id == hint; });
            const std::optional<QString> id = hinted ? std::optional(hint) : matched.value(name);
            choices_.insert(name, id);
            int option = 0;
            // Turns the id into its place in subjectOptions(): with the subjects Deutsch and
            // Mathematik, a match on Mathematik is k = 1 and option 2. No match stays at 0, not
            // imported.
            for (int k = 0; id && k < subjects_.size(); ++k)
                if (subjects_[k].id == *id) option = k + 1;
            options.append(option);
        }
        rows_->reset(true, names_, options, file->problems);
        // prepare() would keep the old result until the new one is there, and that one belongs to
        // another file.
        prepared_.reset();
        reviewError_.clear();
        prepare();
    });
}

// Works out the entries for the present choices. It may be called again while an earlier run is
// under way: if runs 4 and 5 overlap, the result of 4 finds generation_ at 5 and is dropped,
// whichever ends first.
void YearPlanImportModel::prepare() {
    const int generation = ++generation_;
    preparing_ = true;
    reviewError_.clear();
    emit changed();
    QFuture<YearPlanImport> prepared = prepareFor(*container_, klasse_, file_, choices_);
    sql::deliver(prepared, this, [this, generation](QFuture<YearPlanImport> f) {
        // Returns before preparing_ is cleared, since the later run still needs it set.
        if (generation != generation_) return;  // a later choice has started its own
        preparing_ = false;
        try {
            prepared_ = f.result();
        } catch (...) {
            // Without a result canImport() is false, so entries of an earlier choice cannot be
            // written after a failure.
            prepared_.reset();
            rows_->setMessages({});
            fail(reviewError_, u"Die Einträge ließen sich nicht vorbereiten: "_s, std::current_exception());
            return;
        }
        rows_->setMessages(prepared_->messages);
        emit changed();
        emit settled();
    });
}

// Call it within a catch block's handling and as the last step: `where` is one of the model's own
// error fields, and the signals announce the state as it is then.
void YearPlanImportModel::fail(QString& where, const QString& prefix, std::exception_ptr error) {
    where = prefix + writeFeedback::errorText(error);
    qCWarning(lcYearPlanImport) << where;
    emit changed();
    emit settled();
}

void YearPlanImportModel::back() {
    if (busy_) return;
    if (options_.preset) {
        emit finished(QVariant());
        return;
    }
    // A preparation still running belongs to the file being dropped; raising the number makes its
    // result do nothing.
    ++generation_;
    file_.reset();
    prepared_.reset();
    // The dropped run no longer clears this flag, so it has to happen here.
    preparing_ = false;
    reviewError_.clear();
    subjects_.clear();
    names_.clear();
    choices_.clear();
    rows_->reset(false, {}, {}, {});
    emit changed();
}

// Refused while an import is being written, as in back().
void YearPlanImportModel::close() {
    if (busy_) return;
    emit finished(QVariant());
}

void YearPlanImportModel::setChoice(int subject, int option) {
    // The upper bound is inclusive, since option 0 is taken by leaving out: 2 subjects allow the
    // options 0 to 2.
    if (!file_ || busy_ || subject < 0 || subject >= names_.size() || option < 0 || option > subjects_.size()) return;
    const std::optional<QString> id = option == 0 ? std::nullopt : std::optional(subjects_[option - 1].id);
    // An unchanged choice starts no new preparation.
    if (choices_.value(names_[subject]) == id) return;
    choices_.insert(names_[subject], id);
    rows_->setChoice(subject, option);
    prepare();
}

// Needs no new preparation, because the flag is only passed along when the plan is written.
void YearPlanImportModel::setReplace(bool replace) {
    if (replace_ == replace || busy_) return;
    replace_ = replace;
    emit changed();
}

// Writes the prepared entries. busy_ blocks a second import, new choices, back() and close() until
// the result is in.
void YearPlanImportModel::importNow() {
    if (!canImport()) return;
    busy_ = true;
    reviewError_.clear();
    emit changed();
    const auto repository = container_->read(yearPlanRepositoryProvider);
    const QString klasseId = klasse_.id;
    // Noted now, because the message and the undo may be needed after the page and its prepared
    // entries are gone.
    const int count = prepared_->count();
    QFuture<DateTime> written = repository->importPlan(klasseId, *prepared_, replace_ && hasEntries_);
    // Delivered to the application, not the page: a written import gets its undo whatever became of the page.
    const QPointer<YearPlanImportModel> self(this);
    // The window's content item rather than the page's, so the undo offer has a place to appear
    // after the page has closed.
    const QPointer<QQuickItem> host = windowItem_;
    sql::deliver(written, qApp, [self, host, repository, klasseId, count](QFuture<DateTime> f) {
        DateTime stamp;
        try {
            stamp = f.result();
        } catch (...) {
            // The details go to the log; the page shows a fixed message, and prepared_ stays, so
            // the import can be tried again.
            qCWarning(lcYearPlanImport) << "Import nicht geschrieben:" << writeFeedback::errorText(std::current_exception());
            if (!self) return;
            self->busy_ = false;
            self->reviewError_ = yearPlanImport::kImportFailed;
            emit self->changed();
            emit self->settled();
            return;
        }
        // Comes before the test of `self`, so the undo does not depend on the page. Its callback
        // owns the repository and the stamp of this import, which tells undoImport() what to take
        // back.
        if (host)
            offerBack(host.data(), AppLocalizations::of().yearPlanImported(count),
                      [repository, klasseId, stamp] { return repository->undoImport(klasseId, stamp); });
        if (!self) return;
        self->busy_ = false;
        emit self->changed();
        emit self->settled();
        emit self->finished(QVariantMap{{u"count"_s, count}});
    });
}

// ---- Carry-over choice

QVariantList CarrySourceModel::lines() const {
    QVariantList out;
    for (const auto& l : lines_)
        out.append(QVariantMap{{u"heading"_s, l.heading}, {u"text"_s, l.text}, {u"entries"_s, l.entries},
                               {u"klasseId"_s, l.klasseId}});
    return out;
}

// ---- Guide

AiGuideModel::AiGuideModel(state::ProviderContainer& container, KlasseRow klasse, QQuickItem* context, QObject* parent)
    : QObject(parent), container_(&container), klasse_(std::move(klasse)), context_(context) {}

QString AiGuideModel::stepOne() const { return AppLocalizations::of().yearPlanAiStep1(klasse_.title); }

// Builds the prompt and puts it on the clipboard; calls made while it is being built are ignored.
void AiGuideModel::copy() {
    if (copying_) return;
    copying_ = true;
    emit changed();
    // Fetched before the wait, while the context item is still at hand.
    const QPointer<SnackBarController> messenger(writeFeedback::messengerOf(context_.data()));
    sql::deliver(yearPlanImport::yearPlanPromptFor(*container_, klasse_), this, [this, messenger](QFuture<QString> f) {
        copying_ = false;
        try {
            // result() throws before setText() is reached, so after a failure the clipboard keeps
            // what it had.
            QGuiApplication::clipboard()->setText(f.result());
            copied_ = true;
        } catch (...) {
            sayFailure(messenger, u"Die Vorlage ließ sich nicht kopieren: "_s, std::current_exception());
        }
        emit changed();
        emit settled();
    });
}
