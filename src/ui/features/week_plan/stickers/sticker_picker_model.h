#pragma once

// The sticker picker: its sections (recently used, then the six categories), the search, the grid
// of tiles in which wide stickers take two or three cells, and the carry of a sticker lifted out of
// the panel onto the live week grid. `_addSticker` of the week header runs through `open` and the
// `chosen` result: the sticker is stored, decorate mode switched on and the new sticker selected.

#include "domain/models/app_sticker.h"
#include "platform/state/provider.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class StickerGrid;
class SnackBarController;

// First fit in order: each width (clamped to the row width) goes into the first row with room left,
// else opens a new row. Rows in order of creation, indices in order of insertion.
QList<QList<int>> packStickerRows(const QList<int>& widths, int rowWidth);

// The tiles of a grid of stickers in the available width.
struct StickerTile {
    AppSticker sticker;
    double x = 0, y = 0, width = 0, height = 0;
    double artWidth = 0;
};
struct StickerGridPlan {
    int columns = 3;
    double cellWidth = 0;
    double height = 0;
    QList<StickerTile> tiles;
};
// Cells of 96 x 104 (compact) or 112 x 124 (wide), 8 apart, at least 3 columns.
StickerGridPlan stickerGridPlan(const QList<AppSticker>& stickers, double width, bool compact);
// Cells a sticker spans: 3 from aspect 3, 2 from 1.5, else 1.
int stickerSpan(double aspect);

// The stickers whose label or category label contains the search text (trimmed, lower-cased).
QList<AppSticker> stickerMatches(const QString& search);

// What the picker returns: a tap carries neither fraction nor tilt.
struct StickerChoice {
    AppSticker sticker;
    std::optional<QPointF> fraction;
    std::optional<double> tilt;
};

class StickerPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)
    Q_PROPERTY(bool canCarry READ canCarry NOTIFY sectionsChanged)
    // The carried sticker.
    Q_PROPERTY(bool lifted READ lifted NOTIFY liftChanged)
    Q_PROPERTY(QString liftedKey READ liftedKey NOTIFY liftChanged)
    Q_PROPERTY(bool overWeek READ overWeek NOTIFY liftChanged)
    Q_PROPERTY(double liftedTilt READ liftedTilt NOTIFY liftChanged)
    Q_PROPERTY(double startWidth READ startWidth NOTIFY liftChanged)
    Q_PROPERTY(double targetWidth READ targetWidth NOTIFY liftChanged)
    Q_PROPERTY(int generation READ generation NOTIFY liftChanged)

public:
    explicit StickerPickerModel(QObject* parent = nullptr);

    // The recent stickers, newest first; unknown keys are dropped.
    void setRecent(const QStringList& keys);
    // The live week grid, or none: without it stickers can only be tapped.
    void setGrid(StickerGrid* grid) { grid_ = grid; emit sectionsChanged(); }
    void setTiltSource(std::function<double()> tilt) { tilt_ = std::move(tilt); }

    QVariantList sections() const;
    QString search() const { return search_; }
    void setSearch(const QString& text);
    bool searching() const { return !search_.trimmed().isEmpty(); }
    bool canCarry() const { return grid_ != nullptr; }

    // Tiles of a section ("#recent" or a category index) or, with an empty key, of the matches.
    Q_INVOKABLE QVariantMap grid(const QString& sectionKey, double width, bool compact) const;
    // The section highlighted for a scroll position: the last block whose top lies at most 48 below
    // the view's top, and the last section at the end of the list. Empty when none qualifies.
    Q_INVOKABLE QString sectionAt(const QVariantList& blockTops, double offset, double maxOffset) const;
    Q_INVOKABLE QVariantMap sticker(const QString& key) const;

    // Carrying: lift returns this drag's generation (0 when nothing can be lifted); moves and the end of
    // an older generation change nothing.
    Q_INVOKABLE int lift(const QString& key, double globalX, double globalY, double startWidth);
    Q_INVOKABLE void moveLift(int generation, double globalX, double globalY);
    // true when the sticker was let go over the week: `chosen` follows.
    Q_INVOKABLE bool endLift(int generation);
    // Escape: drops a carried sticker (true), else false and the panel closes.
    Q_INVOKABLE bool dismiss();
    Q_INVOKABLE void tap(const QString& key);
    // A new opening: no choice, nothing carried, no search.
    void reset();

    bool lifted() const { return lifted_.has_value(); }
    QString liftedKey() const { return lifted_ ? lifted_->sticker.key() : QString(); }
    bool overWeek() const { return lifted_ && lifted_->overWeek; }
    double liftedTilt() const { return lifted_ ? lifted_->tilt : 0; }
    double startWidth() const { return lifted_ ? lifted_->startWidth : 0; }
    double targetWidth() const;
    int generation() const { return generation_; }

    std::optional<StickerChoice> choice() const { return choice_; }

signals:
    void sectionsChanged();
    void searchChanged();
    void liftChanged();
    void chosen();

private:
    struct Lifted {
        AppSticker sticker;
        QPointF position;
        double startWidth;
        double tilt;
        bool overWeek;
    };
    void choose(StickerChoice choice);

    QList<AppSticker> recent_;
    QString search_;
    QPointer<QObject> guard_;
    StickerGrid* grid_ = nullptr;
    std::function<double()> tilt_;
    std::optional<Lifted> lifted_;
    int generation_ = 0;
    std::optional<StickerChoice> choice_;
};

// Opens the picker for the week page and stores the choice: the "Sticker hinzufügen" button.
class StickerAdder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString weekId MEMBER weekId_)
public:
    explicit StickerAdder(QObject* parent = nullptr) : QObject(parent) {}
    void attach(state::ProviderContainer& container) { container_ = &container; }

    // Reads the recent stickers, then asks the view (`pickerRequested`) to open the picker over `model`.
    Q_INVOKABLE void start(StickerPickerModel* model);
    // The picker closed; stores its choice, if any.
    Q_INVOKABLE void finish(StickerPickerModel* model);

signals:
    void pickerRequested();
    void added(const QString& stickerId);

private:
    state::ProviderContainer* container();
    state::ProviderContainer* container_ = nullptr;
    QString weekId_;
};
