#pragma once

#include <QList>
#include <QString>

#include <optional>

struct EinstellungenRow;

// The periods (counted from 1) after which a break comes, from a text like "2,4": distinct, in first-seen
// order; empty parts and non-numbers are skipped.
QList<int> breakSlotsFrom(const QString& text);
// The breaks of the settings row (its pausenNachStunden).
QList<int> breaksAfter(const EinstellungenRow& settings);

// The vertical layout of a block of one or more periods.
struct BlockLayout {
    double height = 0;
    QList<double> breakTops;  // y of each break inside the block, from the block's top
    bool breakAfter = false;  // a break follows the block's last period
    friend bool operator==(const BlockLayout&, const BlockLayout&) = default;
};

// first: 0-based index of the block's first period; count: its periods. periodHeights, by 0-based
// period index, overrides periodHeight where it has a value.
BlockLayout layOutBlock(const QList<int>& breaksAfter, int first, int count, double breakHeight, double gap,
                        double periodHeight, const QList<std::optional<double>>& periodHeights = {});
