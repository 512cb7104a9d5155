// The ORDER BY sort: rows ordered by compact keys (a class, a number or the
// text's Windows-1250 bytes) instead of comparing their values in place.
#pragma once
#include "platform/db/Value.h"
#include <QVector>
#include <vector>

namespace db::exec {

struct SortKey {
    int column = 0; // the key's value in each row
    bool desc = false;
};

// Sorts the rows by the keys in the order of plan::orderValues (NULL and
// blank text first, then numbers, dates, texts), DESC reversing a key;
// rows with equal keys keep their order.
void sortRows(QVector<QVector<Value>> &rows, const std::vector<SortKey> &keys);

} // namespace db::exec
