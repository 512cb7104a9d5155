// A collection document before it is written: its grouped rows (what the
// confirmation form shows), the new balances of the main taxes beside the
// old ones, and the new amounts of the fees and debits paid; the types a
// cashier may choose for it, and the change of a main-tax row's split.
#pragma once
#include "taxes/PaymentDistribution.h"
#include <QStringList>

namespace collections {

// The online-payment platform's label: a type of the list and the series
// of such documents (at most ten characters, the width of SERIA).
inline const QString OnlinePaymentLabel = QStringLiteral("PLATA WEB");

// A row of the document.
struct DocumentRow : taxes::DocumentLine {
    QString seria;
    qint64 nr = 0;
    QString codclas;
};

// A main-tax row's balance now and before the operation.
struct BalanceWork {
    records::BalanceRow read; // as the window read it
    taxes::NewBalance now;
    qint64 suma0 = 0, rest0 = 0, reduc0 = 0, dator0 = 0, depoz0 = 0, major0 = 0;
};

struct FeeWork {
    qint64 iddat = 0, suma = 0, rest = 0;
};

struct DebitWork {
    qint64 iddeb = 0, sumac = 0;
};

// The six parts of a row as the split dialog edits them.
struct Split {
    qint64 restanta = 0, majorest = 0, depozit = 0, curent = 0, reducere = 0, major = 0;
    qint64 total() const { return restanta + majorest + depozit + curent + major - reducere; }
};

struct CollectionDocument {
    taxes::DocumentKind kind = taxes::DocumentKind::Receipt;
    bool person = true;
    QVector<DocumentRow> rows;
    QVector<BalanceWork> balances;
    QVector<FeeWork> fees;
    QVector<DebitWork> debits;
    qint64 value = 0;        // "Valoare chitanta"
    QString series;          // the operator's
    qint64 peekedNumber = 0; // the operator's next receipt number, not taken

    qint64 total() const;
    // The types offered: "CHITANTA", "VIRAMENT", "CARD BANCAR" and the
    // online label for a receipt; "Ordin de plata"; "Nota contabila".
    QStringList Types() const;
    // The series shown for a type.
    QString SeriesFor(const QString &type) const;
    // Whether the number is typed for the type (all but "CHITANTA").
    static bool NumberTyped(const QString &type) { return type != QLatin1String("CHITANTA"); }

    // The refusal of a split of row `row`, or empty: the parts must add up
    // to the row's total, and no column of the group's balance may go below
    // 0 (the current part above REST0, arrears above what is owed with them,
    // DATOR0 and a DEPOZ0 below 0, recorded increases above MAJOR0, more
    // credit taken than DEPOZ0).
    QString SplitRefusal(int row, const Split &s) const;
    // Stores an accepted split in the row and the group's balance; the
    // arrears pay DATOR0 first, then a DEPOZ0 below 0.
    void ApplySplit(int row, const Split &s);
    // A credit given back beyond what it was: owed with the arrears.
    static qint64 owedCredit(const BalanceWork &b);
    BalanceWork *balanceOf(const QString &group);
    const BalanceWork *balanceOf(const QString &group) const;
};

} // namespace collections
