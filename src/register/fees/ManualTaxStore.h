// ManualTaxStore: the year's manual taxes and fines, Datorii.dbf lines of
// TIP "M". Adds a line, changes it keeping what was collected on it, and
// deletes one that nothing was collected on, each through the taxpayer's
// money store (core/money/TaxpayerMoney): a line collected on or changed
// since the dialog read it is refused (core::ChangedRows), one held by
// another workstation too (core::RowsBusy), and nothing is written.
#pragma once
#include "data/records/Datorii.h"
#include <QDate>
#include <QVector>

namespace reg {

// The fields of the fee dialog, amounts already whole lei.
struct ManualTaxInput {
    QDate dindata;
    QString grupa; // also the DENUM
    qint64 nr = 0;
    QString docjus;
    qint64 suma = 0, rest = 0, reduc = 0;
};

class ManualTaxStore {
public:
    enum class Change { Written, GroupLocked };

    // The lines of a taxpayer as the list shows them (IDGOS, GRUPA, DINDATA).
    static QVector<records::DebtRow> lines(qint64 idgos);
    static std::optional<records::DebtRow> line(qint64 iddat);
    // A new line with the next IDDAT; returns it.
    static qint64 add(qint64 idgos, const QString &satul, const QString &rol, const ManualTaxInput &in);
    // A collected line keeps its group and its collected parts
    // (SUMA2 - SUMA, RESTINI - REST). `old` is the line as the dialog read it.
    static Change change(const records::DebtRow &old, const ManualTaxInput &in);
    // Only a line nothing was collected on may go.
    static bool remove(const records::DebtRow &old);
};

} // namespace reg
