/*
 * Supplies the round account avatar: a picture decoded from the profile row, or initials made from
 * the user's label. Changes of the user, the row or the decoded bytes lead to update(), which
 * works out all values anew and emits changed(). The bytes come from profilePictureProvider, which
 * turns the row's Base64 text into data or nothing. RoundPicture is the separate item that paints
 * an image cropped to a circle.
 */
#include "profile_avatar_model.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/profile_repository.h"
#include "ui/core/app_scope.h"
#include "ui/shared/account/profile_label.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

// A grapheme can span several code units, such as a letter with a combining accent, and taking one
// QChar would split it. If the finder reports no boundary, the whole word is used.
QString firstGrapheme(const QString& word) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : word.size());
}

}  // namespace

// Takes the first and the last word and skips those between: "anna.b.muster" gives "AM", a single
// "anna" gives "A". Cutting at the @ keeps the domain of an e-mail address out. If no word is
// left, the result is "?".
QString initialsOf(const QString& text) {
    static const QRegularExpression separators(u"[\\s._\\-]+"_s);
    const QString name = text.section(u'@', 0, 0);
    const QStringList words = name.split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty()) return u"?"_s;
    QString initials = firstGrapheme(words.first());
    if (words.size() >= 2) initials += firstGrapheme(words.last());
    return initials.toUpper();
}

// Nullopt means invalid, for example the three characters "QUI", while "QUI=" is accepted and
// gives two bytes.
std::optional<QByteArray> strictBase64(const QString& text) {
    // Qt's strict mode still takes a text without its padding; standard Base64 comes in blocks of four.
    if (text.size() % 4 != 0) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 would turn any character beyond Latin-1 into "?", which the strict decoder refuses anyway.
    if (!decoded) return std::nullopt;
    return *decoded;
}

// Nothing while the row is loading or failed, when there is no row or picture, and when the text
// is not valid Base64. Watching the row has the picture decoded again after it changes.
const state::Provider<std::optional<QByteArray>> profilePictureProvider{
    u"profilePictureProvider"_s, [](state::Ref& ref) -> std::optional<QByteArray> {
        const auto row = ref.watch(profileProvider);
        if (!row.hasValue() || !row.value() || !row.value()->bild) return std::nullopt;
        return strictBase64(*row.value()->bild);
    }};

ProfileAvatarModel::ProfileAvatarModel(QObject* parent) : QObject(parent) {}

void ProfileAvatarModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void ProfileAvatarModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    user_ = container.listen<AsyncValue<std::optional<AppUser>>>(currentUserProvider, [this](const auto&) { update(); });
    row_ = container.listen<AsyncValue<std::optional<ProfilRow>>>(profileProvider, [this](const auto&) { update(); });
    pictureSub_ = container.listen<std::optional<QByteArray>>(profilePictureProvider, [this](const auto&) { update(); });
    update();
}

// Reads everything from the container instead of taking the callback's value, so the order in
// which the three subscriptions fire does not matter.
void ProfileAvatarModel::update() {
    if (!container_) return;
    const auto user = container_->read(currentUserProvider).valueOrNull().value_or(std::nullopt);
    const auto row = container_->read(profileProvider).valueOrNull().value_or(std::nullopt);
    const auto bytes = container_->read(profilePictureProvider);
    signedIn_ = user.has_value();
    initials_ = user ? initialsOf(profileLabel(row, *user)) : u"?"_s;
    QImage image;
    // Without a user no picture is decoded, even if the profile row still holds one.
    if (signedIn_ && bytes) {
        // Qt's allocation limit bounds what a synced picture may cost; beyond it, or undecodable, no picture.
        QBuffer buffer;
        buffer.setData(*bytes);
        QImageReader reader(&buffer);
        // Applies the orientation stored in the picture, such as that of a phone photo; it has to
        // be set before read().
        reader.setAutoTransform(true);
        image = reader.read();
    }
    // Also assigned when null, so that an earlier picture disappears once it is removed or cannot
    // be read.
    picture_ = image;
    emit changed();
}

RoundPicture::RoundPicture(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// An equal image causes neither a signal nor a repaint, which matters because update() emits
// changed() on every run.
void RoundPicture::setImage(const QImage& image) {
    if (image_ == image) return;
    image_ = image;
    emit imageChanged();
    update();
}

void RoundPicture::paint(QPainter* painter) {
    if (image_.isNull()) return;
    const QRectF box(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(box);
    // The clip must be set before drawing, as it affects only what is painted afterwards.
    painter->setClipPath(circle);
    // The centred square of the picture, filling the circle.
    const qreal side = std::min(image_.width(), image_.height());
    // A picture of 400 by 300 has side 300 and starts at x = 50, y = 0, losing 50 pixels left and
    // right. The square is scaled to the item's box, so an item that is not square shows a
    // stretched ellipse.
    const QRectF source((image_.width() - side) / 2, (image_.height() - side) / 2, side, side);
    painter->drawImage(box, image_, source);
}
