// The description of one dBASE column: name, type letter, width, decimals.
#pragma once
#include <QString>

namespace db {

struct FieldDef {
    QString name;
    char type = 'C'; // 'C','N','D','F','L','I','M'
    int width = 0;
    int decimals = 0;
};

inline bool operator==(const FieldDef &a, const FieldDef &b)
{
    return a.name.compare(b.name, Qt::CaseInsensitive) == 0 && a.type == b.type && a.width == b.width
           && a.decimals == b.decimals;
}

} // namespace db
