// Maintenance of the data folder's tables: creating missing tables and
// work tables by layout, removing a work table, the production-index flag,
// packing, indexes, column descriptors and widening, the village list, rows
// of villages no longer known, undo snapshots without a document, and the
// greatest id in use. Packing and the index flag are the engine's calls on
// the table files.
#pragma once
#include "data/TableLayouts.h"
#include "platform/db/storage/FieldDef.h"
#include <QString>
#include <QStringList>

namespace data {

// Creates the table with its layout at the path (CREATE TABLE).
void createTable(const TableLayout &layout, const QString &path);
// Creates the table with its layout at the path when no spelling of its
// file exists, once whoever comes first: when another workstation makes it
// between the look and the create (the engine creates the file
// exclusively), or has made it so lately that its header is not yet all
// written, its table is used, opened within a short wait for its header.
// True when this call created it.
bool createTableIfMissing(const TableLayout &layout, const QString &path);
// The same for a table of the data folder's layouts, by its file name.
bool createIfMissing(const QString &folder, const QString &fileName);
// True when a file of the table is at the path (any spelling); one another
// workstation is still writing the header of is waited for a short while
// as createTableIfMissing does. DbError when it stays unreadable.
bool tableIsThere(const TableLayout &layout, const QString &path);

// Work tables with data-folder layouts.
void CreateBuildingsTable(const QString &path);
void CreatePag6Table(const QString &path);
void CreateDebtsTable(const QString &path);
void CreateReceiptsTable(const QString &path);
void CreateSummonsDetailTable(const QString &path);

// Removes a work table with what the engine keeps beside it (its change
// log, stored indexes, emptied journal), so that nothing of it stays in the
// folder; what the engine cannot open as a table (damaged, or not one) is
// removed as a file. A table the engine refuses to drop (a money table, by
// any name: platform/db/GuardedTables.h) stays. True when nothing is left
// under the path.
bool DropWorkTable(const QString &path);

// Clears header byte 28 and deletes the .mdx beside the file.
void DropProductionIndex(const QString &path);
// Drops the production index, then packs the table opened exclusively.
// DbError when it cannot be opened exclusively.
void PackTable(const QString &path);
// An index named as the column on that column.
void AddIndex(const QString &path, const QString &column);
db::FieldDef GetFieldDescriptor(const QString &path, const QString &column);
// Rewrites the table with one column changed, keeping the rows.
void RestructureField(const QString &path, const QString &column, const db::FieldDef &def);

// Distinct non-blank SATUL of Gospodar.dbf in ascending order, then the
// localities of DefZone.dbf not yet listed.
QStringList villageList(const QString &folder);
// Deletes from Datorii.dbf and SoldCalc.dbf the rows with a village and a
// roll number whose village is not in the list. Receipts are never deleted
// (they are the cash record), and nothing is deleted when the list is empty.
void DeleteOrphanRows(const QString &folder, const QStringList &villages);
// Greatest value of a column (0 for an empty table or a missing file).
qint64 maxValue(const QString &tablePath, const QString &column);
// True when the table has no row.
bool isEmptyTable(const QString &tablePath);

} // namespace data
