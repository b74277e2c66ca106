#pragma once

// The round avatar of the teacher (navigation rail, "Mehr" sheet, settings line, profile card) and the
// two small rules behind it: which initials stand for a name, and which stored picture counts.

#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One or two upper-cased user-perceived characters: the first of the first word and the first of the
// last word of the part before "@"; words are split at runs of white space, dots, underscores and
// hyphens. "?" when no word is left.
QString initialsOf(const QString& text);

// Standard Base64 read strictly: none for any character outside the alphabet or a wrong padding
// (QByteArray::fromBase64 alone never fails, it skips what it does not know).
std::optional<QByteArray> strictBase64(const QString& text);

// The stored picture's bytes; none without a row, without a picture, or when `bild` is not Base64.
extern const state::Provider<std::optional<QByteArray>> profilePictureProvider;

class ProfileAvatarModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY changed)
    Q_PROPERTY(QImage picture READ picture NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)

public:
    explicit ProfileAvatarModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    bool signedIn() const { return signedIn_; }
    // A picture is shown only while signed in, and only one that decodes.
    bool hasPicture() const { return signedIn_ && !picture_.isNull(); }
    QImage picture() const { return picture_; }
    QString initials() const { return initials_; }

signals:
    void changed();

private:
    void update();

    state::ProviderContainer* container_ = nullptr;
    state::Subscription user_, row_, pictureSub_;
    bool signedIn_ = false;
    QImage picture_;
    QString initials_ = QStringLiteral("?");
};

// A picture filling a circle of the item's size.
class RoundPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit RoundPicture(QQuickItem* parent = nullptr);
    QImage image() const { return image_; }
    void setImage(const QImage& image);
    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage image_;
};
