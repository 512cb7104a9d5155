// The localities of the town hall with their zone and rank (DefZone.dbf):
// adding, changing and deleting a row as the administration window does.
#pragma once
#include <QString>

namespace core {

struct Locality {
    qint64 id = 0;
    QString name;   // LOCALIT
    QString zone;   // ZONA
    QString rank;   // RANG
};

class Localities {
public:
    static QString path();
    // Whether a row other than exceptId holds the locality.
    static bool exists(const QString &name, qint64 exceptId = 0);
    // Inserts a row under the next id of SERVER/DEFZONE; returns the id.
    static qint64 add(const Locality &l);
    static void change(const Locality &l);
    static void remove(qint64 id);
};

} // namespace core
