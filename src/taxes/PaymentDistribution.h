// The distribution of the amounts typed in the payment window over the
// debts: the document kind from the signs, the lines each row gives (with
// their parts) and the row's new balance. Rows are taken as computed for
// the grids (taxes/AmountsDue.h); nothing here reads a table.
#pragma once
#include "taxes/AmountsDue.h"
#include <QVector>
#include <optional>

namespace taxes {

enum class DocumentKind { Receipt, PaymentOrder, Note };

// "C" receipt, "O" payment order, "N" accounting note.
QString DocumentTypeLetter(DocumentKind kind);

// The kind from P, the sum of the positive amounts, and N, the sum of the
// negative ones taken positive; empty when nothing was typed or when the
// two signs do not add up to 0 (see KindRefusal).
std::optional<DocumentKind> KindOfDocument(qint64 positive, qint64 negative);
// The refusal's text, or empty when the amounts make a document.
QString KindRefusal(qint64 positive, qint64 negative);

// One line of the document, before grouping.
struct DocumentLine {
    QString grupa;
    QString docjus; // "CHITANTA", "NC" or "OP"
    QString denum;  // empty for a main tax; the row's DOCJUS otherwise
    qint64 restanta = 0, majorest = 0, depozit = 0, curent = 0, major = 0, reducere = 0;
    QString tip;
    qint64 total() const { return restanta + majorest + depozit + curent + major - reducere; }
    bool empty() const { return !restanta && !majorest && !depozit && !curent && !major && !reducere; }
};

// A main-tax row's balance after the payment (REDUC never changes), the
// bonus the credit's set-off against the year's tax granted, which no line
// of the document says (0 when none), and what the credit set off against
// the arrears and the recorded increases (for taxes::StoredBalance).
struct NewBalance {
    qint64 idres = 0;
    QString grupa;
    qint64 suma = 0, rest = 0, reduc = 0, dator = 0, depoz = 0, major = 0;
    qint64 setOffBonus = 0;
    qint64 setOffDator = 0, setOffMajor = 0;
};

struct DistributionContext {
    DueContext due; // the window's date, the year, no increases
    DocumentKind kind = DocumentKind::Receipt;
    bool anyDebitPaid = false; // a debit row carries an amount
    Currency bonusPercent;     // ERED, for a note's bonus
};

// Share of a in b in ten-thousandths, ties to even (10000 when b is 0).
qint64 ShareOf(qint64 a, qint64 b);
// x at a share, whole lei half away from zero.
qint64 AtShare(qint64 x, qint64 share);

// Main-tax row, its money paid beyond what a column owes taken as credit
// (NettedBalance): the credit settles the arrears and increases (a credit too
// small for both lowers DATOR first, then MAJOR) and then the year's rest
// less the bonus; an amount on a row still in credit goes into the credit;
// otherwise arrears with their increases, then a credit given back beyond
// what it was (a DEPOZ below 0, owed with the arrears and without an
// increase, paid on the line's RESTANTA), the current year (before the first due date the rest less the
// bonus, after it each instalment with its increase), and what is left
// becomes credit. An exempted row (SCUTIRE not
// 0), which owes no current tax in the window, keeps its REST: neither the
// credit nor the amount goes on it. Without increases neither the
// new nor the recorded increases are taken; MAJOR stays on the balance.
QVector<DocumentLine> DistributeMainTax(const MainTaxDue &row, const DistributionContext &ctx, NewBalance &out);

// Fee row (amount not 0): arrears first, then the current amount; more
// than both stays on the line as a negative current amount. Returns the
// line with the row's new SUMA and REST.
struct FeeResult {
    DocumentLine line;
    qint64 suma = 0, rest = 0;
};
FeeResult DistributeFee(const FeeDue &row, const DistributionContext &ctx);

// Debit row (amount not 0): the amount and its increase at a share; more
// than both stays on the debit as a negative SUMAC.
struct DebitResult {
    DocumentLine line;
    qint64 sumac = 0;
};
DebitResult DistributeDebit(const DebitDue &row, const DistributionContext &ctx);

// The document: one row per (GRUPA, DENUM, TIP) with the parts summed,
// ordered by DENUM, GRUPA, TIP.
QVector<DocumentLine> GroupLines(const QVector<DocumentLine> &lines);

} // namespace taxes
