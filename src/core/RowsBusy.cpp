// The refusal of an operation whose rows are locked elsewhere.
#include "core/RowsBusy.h"

namespace core {

QString RowsBusy::Text()
{
    return QStringLiteral(
        "Datele contribuabilului sunt modificate chiar acum de pe alt calculator!\r\n"
        "Nu s-a memorat nimic. Asteptati putin si operati din nou.");
}

RowsBusy::RowsBusy() : db::DbError(Text()) {}

void LockTaxpayerTables(const QStringList &files, int timeoutMs)
{
    try {
        db::Engine::global().lockTablesForWrite(files, timeoutMs);
    } catch (const db::LockBusy &) {
        throw RowsBusy();
    }
}

} // namespace core
