// The file of a new table: shown under its name only whole. Defined with
// the table's header layout in DbfTable.cpp; DbfTable::create makes a
// lasting one and opens it, the engine chooses for the tables it makes.
#pragma once
#include "platform/db/storage/FieldDef.h"
#include <QString>
#include <QVector>

namespace db {

// Makes the file of a new empty table with these fields (language driver
// 0xC8, Windows-1250), written under no name (O_TMPFILE) and linked under
// its own in one step that fails when the name is taken, never through a
// link; where the file system has no nameless files or hard links, made
// under its name with its header at once. A lasting table (`durable`;
// scratch tables are not) has its bytes and its folder entry synced
// before this returns, so that a power cut leaves it whole or absent.
// DbError when the file exists or a field is bad, or it cannot be made.
void createTableFile(const QString &path, const QVector<FieldDef> &fields, bool durable);

} // namespace db
