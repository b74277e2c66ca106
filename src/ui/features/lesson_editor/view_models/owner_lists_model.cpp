/*
 * Feeds two QML lists, one of materials and one of links, from providers keyed by the owner, and
 * writes changes straight to the repositories. The base class keeps owner and container; once the
 * component is complete, each owner change calls the subclass's subscribe(), which drops the old
 * listener and starts a new one. Its callback fills rows_ and emits changed(), upon which QML
 * reads items() again. Answers to slow work come back through sql::deliver, with a QPointer
 * telling whether the model still lives. For file links, separate existence checks fill present_,
 * which items() merges into the rows.
 */
#include "owner_lists_model.h"

#include "data/repositories/format_error.h"
#include "data/repositories/link_repository.h"
#include "data/repositories/live_stream.h"
#include "data/repositories/material_repository.h"
#include "data/services/links/file_links.h"
#include "l10n/app_localizations.h"
#include "platform/async/coroutine.h"
#include "platform/desktop/system_launcher.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/links/web_page.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/files/file_dialogs.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

const state::ProviderFamily<AsyncValue<bool>, QString> fileHereProvider{
    u"fileHereProvider"_s,
    [](state::Ref& ref, const QString& path) {
        // An unsafe path is answered at once with false, so fileExists() never touches it.
        if (!isSafeLocalPath(path)) return AsyncValue<bool>::data(false);
        return repo::futureValue(ref, fileExists(path));
    },
    state::Lifetime::autoDispose};

namespace {

const QString kMissingFile = u"Diese Datei liegt nicht auf diesem Gerät. Sie wurde auf einem anderen Computer verlinkt."_s;
const QString kNotOpened = u"Konnte nicht geöffnet werden."_s;

}  // namespace

// ---- Base

void OwnerListBase::componentComplete() {
    complete_ = true;
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Sets complete_ as well, so a caller that attaches directly, without QML's componentComplete(),
// still gets a new subscription on later owner changes.
void OwnerListBase::attach(state::ProviderContainer& container) {
    container_ = &container;
    complete_ = true;
    subscribe();
}

// Before the container is attached the id is just stored; attach() then subscribes once with id
// and kind together. Afterwards each setter that really changes something subscribes anew, and an
// equal value returns early, so the running subscription and its rows stay.
void OwnerListBase::setOwnerId(const QString& id) {
    if (id == owner_.id) return;
    owner_.id = id;
    emit ownerChanged();
    if (container_ && complete_) subscribe();
}

void OwnerListBase::setOwnerIsLesson(bool on) {
    if (on == owner_.isLesson) return;
    owner_.isLesson = on;
    emit ownerChanged();
    if (container_ && complete_) subscribe();
}

void OwnerListBase::message(const QString& text, const QString& action, std::function<void()> run) const {
    // The controller is looked up from the context item, or from the model itself when there is
    // none. The cast gives both branches one pointer type, without which the conditional would not
    // compile. If no controller is found, the text and its action are dropped.
    auto* m = SnackBarController::of(context_ ? static_cast<const QObject*>(context_.data()) : this);
    if (m) m->replaceCurrent({text, action, std::move(run), 4000});
}

// ---- Materials

void MaterialListModel::subscribe() {
    // The old listener goes first, so the former owner's rows cannot come in after the fields
    // below are cleared.
    subscription_.reset();
    arrived_ = false;
    error_.clear();
    rows_.clear();
    // Without an owner nothing is listened to: the list stays empty and arrived_ stays false.
    if (owner_.id.isEmpty()) return;
    subscription_ = container_->listen<AsyncValue<QList<MaterialItemRow>>>(
        materialProvider(owner_),
        [this](const AsyncValue<QList<MaterialItemRow>>& v) {
            // An error sets the text but leaves rows_ and arrived_ alone, so rows already shown
            // remain beside it; the next value clears it. A state with neither error nor value
            // changes no field.
            if (v.hasError()) {
                error_ = v.errorMessage();
            } else if (v.hasValue()) {
                rows_ = v.value();
                arrived_ = true;
                error_.clear();
            }
            emit changed();
        },
        true);
}

QVariantList MaterialListModel::items() const {
    QVariantList out;
    for (const auto& r : rows_)
        out << QVariantMap{{u"id"_s, r.id}, {u"text"_s, r.material}, {u"done"_s, r.erledigt},
                           {u"art"_s, r.art.value_or(QString())}};
    return out;
}

QString MaterialListModel::countText() const {
    // No text before the first list or for an empty one, so "0 of 0" never shows. With three rows,
    // two of them erledigt, materialCount gets 2 and 3.
    if (!arrived_ || rows_.isEmpty()) return {};
    int done = 0;
    for (const auto& r : rows_) done += r.erledigt ? 1 : 0;
    return AppLocalizations::of().materialCount(done, int(rows_.size()));
}

void MaterialListModel::remove(const QString& id) {
    if (!container_) return;
    const QPointer<MaterialListModel> self(this);
    sql::deliver(container_->read(materialRepositoryProvider)->remove(id), this, [self](QFuture<void> done) {
        try {
            // The future carries no result, so waiting on it is what rethrows a failed write;
            // success passes without a message.
            done.waitForFinished();
        } catch (...) {
            if (self) self->message(u"Nicht gespeichert: "_s + repo::errorMessage(std::current_exception()));
        }
    });
}

// ---- Links

void LinkListModel::subscribe() {
    subscription_.reset();
    arrived_ = false;
    rows_.clear();
    if (owner_.id.isEmpty()) return;
    subscription_ = container_->listen<AsyncValue<QList<StundenLinkRow>>>(
        linksProvider(owner_),
        [this](const AsyncValue<QList<StundenLinkRow>>& v) {
            // After a failure the last delivered list stays.
            if (!v.hasValue()) return;
            rows_ = v.value();
            arrived_ = true;
            checkFiles();
            emit changed();
        },
        true);
}

// Runs for every delivered list and asks again for each file link in it. Answers already known
// carry over, so a file known to be missing does not turn present during its new check; those for
// paths no longer listed are dropped. With a=false and b=true known and a list of a and c, kept
// becomes a=false.
void LinkListModel::checkFiles() {
    QHash<QString, bool> kept;
    for (const auto& r : rows_) {
        if (StundenLinkRowView(r).kind() != LinkKind::file) continue;
        if (present_.contains(r.ziel)) kept[r.ziel] = present_[r.ziel];
        // A path whose check is still running is not asked again, which also covers two links with
        // the same target.
        if (checking_.contains(r.ziel)) continue;
        checking_.insert(r.ziel);
        const QString path = r.ziel;
        const QPointer<LinkListModel> self(this);
        // The callback must be able to end its own subscription, yet is created before listen()
        // returns it; the shared holder gives it a handle that is filled afterwards.
        auto sub = std::make_shared<state::Subscription>();
        *sub = container_->listen<AsyncValue<bool>>(
            fileHereProvider(path),
            [self, path, sub](const AsyncValue<bool>& v) {
                // Loading is no answer yet: the path stays in checking_ and the listener stays on.
                if (!self || v.isLoading()) return;
                // A failed check counts as present.
                self->present_[path] = v.hasValue() ? v.value() : true;
                self->checking_.remove(path);
                emit self->changed();
                // Queued, so the subscription ends after this callback has returned, not while its
                // listener is still running, and after *sub has been assigned.
                QMetaObject::invokeMethod(self, [sub] { sub->reset(); }, Qt::QueuedConnection);
            },
            true);
    }
    present_ = kept;
}

QVariantList LinkListModel::items() const {
    QVariantList out;
    for (const auto& r : rows_) {
        const StundenLinkRowView view(r);
        const bool file = view.kind() == LinkKind::file;
        // Web links always count as present; a file without an answer yet does too.
        const bool present = !file || present_.value(r.ziel, true);
        QString subtitle;
        // Works on a copy, since remove() changes the string in place. The scheme is cut in any
        // letter case for display, while "target" keeps the full address.
        if (!file) subtitle = QString(r.ziel).remove(QRegularExpression(u"^https?://"_s, QRegularExpression::CaseInsensitiveOption));
        else subtitle = present ? folderOf(r.ziel) : u"Nicht auf diesem Gerät"_s;
        out << QVariantMap{{u"id"_s, r.id},
                           {u"isFile"_s, file},
                           {u"present"_s, present},
                           {u"label"_s, view.label()},
                           {u"title"_s, r.titel},
                           {u"subtitle"_s, subtitle},
                           {u"target"_s, r.ziel},
                           {u"tooltip"_s, present ? AppLocalizations::of().linksOpenTooltip(r.ziel) : kMissingFile}};
    }
    return out;
}

// The pointer goes into rows_ and is valid only until the next list or owner change, so callers
// use it at once or copy the row. An unknown id gives null.
const StundenLinkRow* LinkListModel::row(const QString& id) const {
    for (const auto& r : rows_)
        if (r.id == id) return &r;
    return nullptr;
}

void LinkListModel::addFiles() {
    if (!container_) return;
    const QPointer<LinkListModel> self(this);
    sql::deliver(container_->read(fileDialogsProvider)->openFiles(context_ ? context_->window() : nullptr,
                                                                  FileGroups::anyFile()),
                 this, [self](QFuture<QStringList> chosen) {
                     if (!self || !self->container_) return;
                     QStringList paths;
                     try {
                         // result() rethrows what the dialog failed with; that text is shown and
                         // nothing is linked.
                         paths = chosen.result();
                     } catch (const std::exception& e) {
                         self->message(QString::fromUtf8(e.what()));
                         return;
                     }
                     auto repo = self->container_->read(linkRepositoryProvider);
                     QStringList skipped;
                     for (const QString& path : paths) {
                         // Each path is judged on its own: of three chosen files with one refused,
                         // two are added and the third is named in the message. Blank paths are
                         // passed over without mention.
                         if (!isSafeLocalPath(path)) {
                             if (!path.trimmed().isEmpty()) skipped << fileNameOf(path);
                             continue;
                         }
                         repo->addFile(path, self->owner_);
                     }
                     // Network paths are skipped, but not silently.
                     if (!skipped.isEmpty())
                         self->message(u"Nicht verlinkt (Netzwerkpfad): "_s + skipped.join(u", "_s));
                 });
}

bool LinkListModel::isWebAddress(const QString& text) const { return webAddressOf(text).has_value(); }

void LinkListModel::addWeb(const QString& address, const QString& title) {
    if (!container_) return;
    const QPointer<LinkListModel> self(this);
    sql::deliver(container_->read(linkRepositoryProvider)->addWeb(address, owner_, title), this,
                 [self](QFuture<QString> done) {
                     try {
                         done.waitForFinished();
                     } catch (...) {
                         if (self) self->message(u"Nicht gespeichert: "_s + repo::errorMessage(std::current_exception()));
                     }
                 });
}

// Judges by the name's ending alone, in lower case: "Setup.EXE" and "report.pdf.exe" are programs,
// "run.bat.txt" is not.
bool LinkListModel::isProgram(const QString& path) {
    static const QStringList endings{u".exe"_s, u".com"_s, u".bat"_s, u".cmd"_s, u".msi"_s, u".lnk"_s, u".scr"_s,
                                     u".ps1"_s, u".vbs"_s, u".js"_s,  u".jar"_s, u".sh"_s,  u".desktop"_s,
                                     u".appimage"_s};
    const QString name = fileNameOf(path).toLower();
    for (const QString& e : endings)
        if (name.endsWith(e)) return true;
    return false;
}

void LinkListModel::open(const QString& id) {
    const StundenLinkRow* r = row(id);
    if (!r || !container_) return;
    // A copy, because the answer to the question may come after rows_ has been replaced, which
    // would leave the pointer dangling.
    const StundenLinkRow link = *r;
    if (StundenLinkRowView(link).kind() == LinkKind::file && isProgram(link.ziel) && context_) {
        // Links arrive through sync: one tap must not start a program.
        const QPointer<LinkListModel> self(this);
        sql::deliver(showConfirmation(context_, u"„"_s + fileNameOf(link.ziel) + u"“ ist ein Programm. Trotzdem öffnen?"_s,
                                      {}, u"Öffnen"_s),
                     this, [self, link](QFuture<bool> ok) {
                         if (self && ok.result()) self->launch(link);
                     });
        return;
    }
    launch(link);
}

void LinkListModel::launch(const StundenLinkRow& link) {
    auto launcher = container_->read(systemLauncherProvider);
    const bool isFile = StundenLinkRowView(link).kind() == LinkKind::file;
    const QPointer<LinkListModel> self(this);
    if (!isFile) {
        if (openLink(*launcher, link)) return;
        // Where no browser took it, the address to copy; an address that is none cannot be opened at all.
        const std::optional<QString> address = webAddressOf(link.ziel);
        if (address)
            webPage::sayNotOpened(SnackBarController::of(context_ ? static_cast<const QObject*>(context_.data()) : this),
                                  QUrl(*address, QUrl::StrictMode));
        else
            message(kNotOpened);
        return;
    }
    // The disk is asked afresh instead of trusting present_, whose answer may be old by the time
    // of the tap.
    sql::deliver(fileExists(link.ziel), this, [self, launcher, link](QFuture<bool> here) {
        if (!self) return;
        if (here.result() && openLink(*launcher, link)) return;
        // Checked a second time to choose the message: a file that is there but did not open gives
        // kNotOpened, one that is absent or vanished in between gives kMissingFile.
        sql::deliver(fileExists(link.ziel), self.data(), [self](QFuture<bool> again) {
            if (self) self->message(again.result() ? kNotOpened : kMissingFile);
        });
    });
}

void LinkListModel::reveal(const QString& id) {
    const StundenLinkRow* r = row(id);
    if (!r || !container_) return;
    const QPointer<LinkListModel> self(this);
    sql::deliver(revealInFolder(*container_->read(systemLauncherProvider), r->ziel), this, [self](QFuture<bool> ok) {
        if (self && !ok.result()) self->message(kNotOpened);
    });
}

void LinkListModel::remove(const QString& id) {
    if (!container_) return;
    auto repo = container_->read(linkRepositoryProvider);
    const QPointer<LinkListModel> self(this);
    sql::deliver(repo->remove(id), this, [self, repo, id](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            if (self) self->message(u"Nicht gespeichert: "_s + repo::errorMessage(std::current_exception()));
            return;
        }
        // The undo action holds the repository and the id, not the model, so it still works once
        // this list is gone.
        if (self) self->message(u"Link entfernt"_s, u"Rückgängig"_s, [repo, id] { repo->restore(id); });
    });
}

void LinkListModel::rename(const QString& id, const QString& title) {
    if (container_) container_->read(linkRepositoryProvider)->rename(id, title);
}

void LinkListModel::copy(const QString& id) {
    // Copies the stored target in full, not the shortened subtitle; an unknown id leaves the
    // clipboard as it was.
    if (const StundenLinkRow* r = row(id)) QGuiApplication::clipboard()->setText(r->ziel);
}
