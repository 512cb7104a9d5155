// What one taxpayer owes, for the documents and lists: ComputeAmountsDue
// leaves the worker's tables Ti (ImpTmp: main taxes), Tt (TaxeTmp: fees and
// fines) and Td (DebTmp: in-year debits) open on scratch tables of the temp
// folder, one row per debt line with its computed columns, and returns the
// total in whole lei; ComputeDueByGroup leaves Ti and Tt on the opening
// position at 1 January. Each call first releases and deletes what the
// previous one left, so the names are reused.
#pragma once
#include <QDate>
#include <QString>

namespace enforcement {

class TFInstiintari;

// The taxpayer IDGOS at a date. `isPerson`: TIP "FIZICA"; `noIncreases`:
// NOTAX "DA"; `withoutBonus`: the main taxes' bonus is dropped (payment
// notes). Throws ReportStop when no temp name is free; engine errors pass.
qint64 ComputeAmountsDue(TFInstiintari &w, qint64 idGos, bool isPerson, const QDate &atDate, bool noIncreases,
                         bool withoutBonus);

// HasDebt / HasCredit: anything owed or any credit at 1 January.
void ComputeDueByGroup(TFInstiintari &w, qint64 idGos, bool &hasDebt, bool &hasCredit);

// Closes Ti, Tt, Td and deletes their scratch tables.
void ReleaseAmounts(TFInstiintari &w);

} // namespace enforcement
