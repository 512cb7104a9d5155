// The write locks of the operations on a taxpayer's money (collection,
// cancellation, payment without a debt): the tables each one writes, taken
// in the engine's one order before the rows it checks are read, with a
// short wait; a lock not had refuses the operation with the Romanian text
// of RowsBusy. Also the pause point after the check, where a test holds an
// operation while another workstation works on the same rows.
#pragma once
#include "core/RowsBusy.h"
#include <QStringList>
#include <functional>

namespace collections {

// The operation was refused: another workstation is changing the rows.
using RowsBusy = core::RowsBusy;

// Data-folder file names of the tables. A collection: the receipts and the
// balances (whose rows it checks either way), the balance snapshot when the
// taxpayer has balances, the debt lines and debits with their snapshot
// tables when it pays some.
QStringList CollectionTables(bool balances, bool fees, bool debits);
// A cancellation: the receipts and the cancelled lines, and with an undo
// snapshot every table the snapshot may have rows in, locked before it is read.
QStringList CancellationTables(bool snapshot);

// Locks the tables in the open transaction of the global engine; RowsBusy
// when one is held elsewhere past the wait (the caller's transaction then
// rolls back and nothing is written).
void LockOperationTables(const QStringList &files);

// Called by every operation after its check, before its first write.
void PauseAfterCheck();
// Installs the pause (empty: none).
void SetPauseAfterCheck(std::function<void()> pause);

} // namespace collections
