#pragma once

// One line of up to three parts: the middle part stands centred in the full width whenever it fits
// between the others, else moves left just far enough to keep the gap before the trailing part; the
// leading part gets what is left to the left of the middle part (a heading is then elided).

#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

struct ToolbarArrangement {
    QSizeF size;
    double middleX = 0;
    double leadingMaxWidth = 0;
    double middleMaxWidth = 0;
    double trailingMaxWidth = 0;
    QSizeF leading, middle, trailing;  // the measured sizes (empty for a missing part)
};

// A part's size for a maximum width; none for a missing part. Measuring lays nothing out.
using MeasurePart = std::optional<std::function<QSizeF(double maxWidth)>>;

class CentredToolbar : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* leading READ leading WRITE setLeading NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem* middle READ middle WRITE setMiddle NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem* trailing READ trailing WRITE setTrailing NOTIFY partsChanged)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY gapChanged)
    Q_PROPERTY(double middleX READ middleX NOTIFY arranged)

public:
    explicit CentredToolbar(QQuickItem* parent = nullptr);

    // The arrangement for width W and height H (children get at most H).
    static ToolbarArrangement arrange(double W, double H, double gap, const MeasurePart& leading,
                                      const MeasurePart& middle, const MeasurePart& trailing);

    QQuickItem* leading() const { return leading_; }
    QQuickItem* middle() const { return middle_; }
    QQuickItem* trailing() const { return trailing_; }
    void setLeading(QQuickItem* item) { setPart(leading_, item); }
    void setMiddle(QQuickItem* item) { setPart(middle_, item); }
    void setTrailing(QQuickItem* item) { setPart(trailing_, item); }
    double gap() const { return gap_; }
    void setGap(double gap);
    double middleX() const { return middleX_; }

signals:
    void partsChanged();
    void gapChanged();
    void arranged();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void setPart(QPointer<QQuickItem>& slot, QQuickItem* item);
    MeasurePart measure(QQuickItem* item) const;

    QPointer<QQuickItem> leading_, middle_, trailing_;
    double gap_ = 16;
    double middleX_ = 0;
};
