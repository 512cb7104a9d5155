// The localities of the town hall with their zone and rank (DefZone.dbf),
// the one store of the table: the name check of the locality dialog, and
// adding, changing and deleting a row as the administration window does.
#pragma once
#include "data/records/DefZone.h"
#include <QString>

namespace core {

class Localities {
public:
    static QString path();
    // Whether a row holds the locality, leaving out the row exceptId (0: none).
    static bool exists(const QString &name, qint64 exceptId = 0);
    // Inserts a row under the next id of SERVER/DEFZONE; returns the id.
    static qint64 add(const records::Locality &l);
    static void change(const records::Locality &l);
    static void remove(qint64 id);
};

} // namespace core
