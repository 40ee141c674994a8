#pragma once

#include "db/Rows.h"

#include <QList>

namespace sovaliko::stores {

// How many units of one product may be taken off an order without its total falling below what
// was already paid. Built from the product and its current lines on the order; pure arithmetic,
// ready for the removal dialog.
class RemovalLimit {
public:
    RemovalLimit(const db::Product& product, const QList<db::OrderItem>& productLines,
                 qint64 unpaidRemainder);

    qint64 totalUnits() const { return _totalUnits; } // T
    qint64 lineValue() const { return _lineValue; }   // V
    qint64 unitPrice() const { return _unitPrice; }   // u
    // What r units are worth once re-expressed as packs and single units.
    qint64 value(qint64 units) const;
    // How much the order's total falls when n units are removed.
    qint64 drop(qint64 units) const { return _lineValue - value(_totalUnits - units); }
    // The largest n in 1..T whose drop fits in the unpaid remainder; 0 when none does.
    qint64 maximum() const { return _maximum; } // M
    // The dialog starts on the tapped line's own units, kept within 1..M.
    qint64 startCount(qint64 tappedLineUnits) const;

private:
    qint64 _totalUnits = 0;
    qint64 _lineValue = 0;
    qint64 _unitPrice = 0;
    qint64 _kitSize = 0; // 0 without a kit
    qint64 _kitPrice = 0;
    qint64 _maximum = 0;
};

} // namespace sovaliko::stores
