/*
 * Backs the profile card: it reads the stored row and the signed-in user from the container and
 * sends name and picture changes to the profile repository. Until attach has run, the getters give
 * empty values and nothing is written. A typed name waits in the draft until the profile has
 * loaded; each delivery of the profile retries a save that is still waiting. A chosen picture goes
 * from the file dialog to a pool thread and on to the repository, with busy held from the choice
 * until the store has ended.
 */
#include "profile_card_model.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/profile_repository.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/files/file_dialogs.h"
#include "ui/core/snack_bar/write_feedback.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Carries the reason for a refused or unreadable file out of the pool thread. Being a
// std::exception, it is caught in choosePicture, where its text goes to the log.
class PictureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's bytes, read whole; a file over the limit is refused by its size before any byte is read.
QByteArray readPictureFile(const QString& path) {
    const QFileInfo info(path);
    // The limit itself is allowed: 41943040 bytes pass, one more is refused. A missing file has
    // size 0, passes here and fails at open.
    if (info.size() > kMaxPictureFileBytes) throw PictureFileError("Datei größer als 40 MiB");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw PictureFileError(file.errorString().toStdString());
    // Read at most one byte beyond the limit: a file that grew meanwhile is refused too.
    QByteArray bytes = file.read(kMaxPictureFileBytes + 1);
    if (bytes.size() > kMaxPictureFileBytes) throw PictureFileError("Datei größer als 40 MiB");
    // On a device error read may return a short or empty array, so only error() tells a broken
    // read from a small file.
    if (file.error() != QFileDevice::NoError) throw PictureFileError(file.errorString().toStdString());
    return bytes;
}

}  // namespace

ProfileCardModel::ProfileCardModel(QObject* parent) : QObject(parent) {}

void ProfileCardModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void ProfileCardModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    // A name saved before the profile was there is written from here, once there is a stored name
    // to compare it with.
    row_ = container.listen<AsyncValue<std::optional<ProfilRow>>>(profileProvider, [this](const auto&) {
        emit delivered();
        if (draft_.waiting() && loaded()) saveName();
    });
    user_ = container.listen<AsyncValue<std::optional<AppUser>>>(currentUserProvider, [this](const auto&) { emit delivered(); });
    // Bindings evaluated before the container was set have read empty values; this makes them read
    // again.
    emit delivered();
}

QString ProfileCardModel::storedName() const {
    if (!container_) return {};
    // Flattens the optional around the optional row, so a value that has not arrived and a missing
    // row both read as no name.
    const auto row = container_->read(profileProvider).valueOrNull().value_or(std::nullopt);
    return row ? row->anzeigename : QString();
}

bool ProfileCardModel::hasPicture() const {
    if (!container_) return false;
    const auto row = container_->read(profileProvider).valueOrNull().value_or(std::nullopt);
    return row && row->bild.has_value();
}

QString ProfileCardModel::userLabel() const {
    if (!container_) return {};
    const auto user = container_->read(currentUserProvider).valueOrNull().value_or(std::nullopt);
    return user ? user->label() : QString();
}

// Asks whether loading has ended, not whether a row exists: a user without a row can save a first
// name.
bool ProfileCardModel::loaded() const { return container_ && !container_->read(profileProvider).isLoading(); }

void ProfileCardModel::editName(const QString& text) {
    if (draft_.edit(text)) emit nameEditedChanged();
}

void ProfileCardModel::saveName() {
    const std::optional<QString> taken = draft_.take(loaded());
    if (!taken) return;
    const QString typed = *taken;
    // Sent before the comparison, because taking the text changes the edited state even when
    // nothing needs writing.
    emit nameEditedChanged();
    // With "Anna" stored, typing " Anna " writes nothing, while an emptied field differs and is
    // passed on.
    if (!container_ || typed.trimmed() == storedName()) return;
    // The messenger outlives the card: a name saved as the page goes still reports a failure.
    QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    QObject* receiver = messenger ? static_cast<QObject*>(messenger.data()) : this;
    writeFeedback::watch(container_->read(profileRepositoryProvider)->setName(typed), receiver, messenger, [] {});
}

void ProfileCardModel::removePicture() {
    // Refused while a picture is being read or stored, so a removal does not cross that write.
    if (!container_ || busy_) return;
    writeFeedback::watch(container_->read(profileRepositoryProvider)->removePicture(), this, writeFeedback::messengerOf(this), [] {});
}

void ProfileCardModel::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    emit busyChanged();
}

void ProfileCardModel::pictureFailed(const QString& reason) {
    // The precise reason is only logged; the user sees one fixed sentence, or nothing when there
    // is no messenger.
    qDebug().noquote() << "Profilbild nicht lesbar: " + reason;
    if (auto* messenger = writeFeedback::messengerOf(this))
        messenger->showMessage(u"Diese Datei lässt sich nicht als Bild lesen."_s);
}

void ProfileCardModel::choosePicture(QQuickItem* context) {
    if (!container_ || busy_) return;
    QWindow* window = context ? context->window() : nullptr;
    auto chosen = container_->read(fileDialogsProvider)->openFile(window, FileGroups::pictures());
    sql::deliver(chosen, this, [this](QFuture<std::optional<QString>> f) {
        std::optional<QString> path;
        try {
            // result() rethrows a failure of the dialog. Busy is not set yet, so this branch has
            // nothing to reset.
            path = f.result();
        } catch (...) {
            writeFeedback::showFailure(writeFeedback::messengerOf(this), std::current_exception());
            return;
        }
        // No path means that no file was chosen: the card stays as it is, without a message.
        if (!path || !container_) return;
        setBusy(true);
        const QString file = *path;
        // Runs on a pool thread, so it holds its own copy of the path and does not touch the
        // model.
        auto read = [file] { return readPictureFile(file); };
        sql::deliver(async::onPool(std::move(read)), this, [this](QFuture<QByteArray> bytes) {
            QFuture<void> stored;
            try {
                // Rethrows what readPictureFile threw, so a bad file and a setPicture that throws
                // at once share the catch below, which has to release busy itself.
                stored = container_->read(profileRepositoryProvider)->setPicture(bytes.result());
            } catch (const std::exception& e) {
                pictureFailed(QString::fromUtf8(e.what()));
                setBusy(false);
                return;
            }
            sql::deliver(stored, this, [this](QFuture<void> done) {
                try {
                    // Called for its exception: a failed store is rethrown here. Success and
                    // failure both go on to release busy.
                    done.waitForFinished();
                } catch (const std::exception& e) {
                    pictureFailed(QString::fromUtf8(e.what()));
                }
                setBusy(false);
            });
        });
    });
}
