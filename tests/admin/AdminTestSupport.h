// The backup tests' tiny program table: a dBASE table of names.
#pragma once
#include "support/DbfFiles.h"
#include <QStringList>

namespace admintest {

// A dBASE III table with one C(20) column NUME and the given rows; flag is
// the production-index byte at offset 28.
inline QByteArray dbf(const QStringList &names, char flag = 0)
{
    QList<QByteArray> records;
    for (const QString &n : names) records << ' ' + n.toLatin1().leftJustified(20, ' ', true);
    return testsupport::dbfBytes({{"NUME", 'C', 20, 0}}, records, 0x03, flag, char(0xC8));
}

} // namespace admintest
