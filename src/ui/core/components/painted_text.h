#pragma once

// Text laid out once and painted into an image, and the node that shows such an image: what the week's
// cards and labels and the library's contents lines draw their text with instead of Text items.

#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>

class QFont;
class QImage;
class QQuickWindow;
class QSGImageNode;
class QSGNode;

// A format making the first `length` characters bold.
QList<QTextLayout::FormatRange> boldPrefixFormat(int length);

// The text laid out on one line that never wraps, its first boldPrefix characters in bold.
std::unique_ptr<QTextLayout> unwrappedLine(const QString& text, const QFont& font, int boldPrefix = 0);

// The text on one line, cut with an ellipsis to fit the width (whole when it fits), its first boldPrefix
// characters in bold. Line breaks are the caller's to replace.
std::unique_ptr<QTextLayout> elidedLine(const QString& text, const QFont& font, double width, int boldPrefix);

// The node showing a painted text image, one texel per pixel (nearest keeps glyphs sharp where the item
// stands between pixels): made when `old` is null, its texture made again only for another image
// (`shownKey` holds the shown one's cache key); none, and `old` deleted, for a null image. Its texture
// lies in the window's atlas unless `inAtlas` is false.
QSGImageNode* paintedTextNode(QQuickWindow* window, QSGNode* old, const QImage& image, qint64& shownKey,
                              bool inAtlas = true);
