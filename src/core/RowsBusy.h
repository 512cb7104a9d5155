// The refusal of an operation on a taxpayer's money while another
// workstation changes the same rows: the tables it writes are locked in the
// engine's one order, with the operations' short wait, inside the open
// transaction of the global engine, and a lock not had is RowsBusy.
#pragma once
#include "platform/db/Engine.h"
#include <QStringList>

namespace core {

// The operation was refused: another workstation is changing the rows.
class RowsBusy : public db::DbError {
public:
    RowsBusy();
    static QString Text();
};

// Locks the tables (data-folder paths) in the open transaction of the
// global engine and holds them to its end; RowsBusy when one is held
// elsewhere past the wait (the transaction then rolls back, nothing written).
void LockTaxpayerTables(const QStringList &files, int timeoutMs = db::Engine::kOperationLockWaitMs);

} // namespace core
