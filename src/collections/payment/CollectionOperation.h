// The collection operation of the payment window ("&OPEREAZA"): from the
// amounts typed in the lists to a document (kind, distribution, grouping,
// budget accounts, the operator's series and number), and, once the
// cashier confirmed it, its writing in one engine transaction: the undo
// snapshot under a new IDANUL, the new balances, debt lines and debits, and
// the document's lines in Chitante.dbf under one IDCHIT. Printing and the
// log line come after the commit.
#pragma once
#include "collections/payment/CollectionDocument.h"
#include "collections/payment/PaymentSession.h"
#include "data/records/Chitante.h"
#include <QDate>
#include <functional>

namespace core {
class CounterReservation;
class TaxpayerMoney;
struct MoneyRows;
} // namespace core

namespace collections {

// What the cashier chose in the confirmation form.
struct Confirmation {
    QString type;      // an entry of CollectionDocument::Types()
    qint64 number = 0; // typed (not for "CHITANTA")
    QDate date;
    QString payer;
};

struct WrittenDocument {
    qint64 idanul = 0, idchit = 0;
    qint64 number = 0; // the number written on the lines
    QString tip;       // the last line's type letter
    QVector<records::ReceiptLine> lines;
};

class CollectionOperation {
public:
    explicit CollectionOperation(PaymentSession &session) : m_session(session) {}

    // Steps before the confirmation: the refusal's text (heading
    // "Operare"), or empty with document() ready.
    QString Prepare();
    CollectionDocument &document() { return m_doc; }

    enum class Outcome { Written, Changed };
    // Writes the confirmed document in one transaction, with its line in
    // the data folder's activity log. Changed: another
    // workstation changed the taxpayer's rows, the bonuses granted to
    // him this year, or what the lists and the document took of his record
    // (PaymentSession::TaxpayerAsRead), since the lists were computed;
    // nothing was written and the lists are computed again.
    // The tables are locked before the check and held to the commit; held
    // elsewhere past a short wait, RowsBusy (OperationLocks.h) and nothing
    // is written.
    // A failing statement rolls everything back, gives back the counters
    // it took (when nobody took later values) and raises.
    Outcome Write(const Confirmation &c, WrittenDocument &out);

    // After the commit: writes this computer's log line with the number
    // written, prints the document (when `print` is given) and computes the
    // lists again. The line goes first, so that a print that fails or never
    // ends loses no line of a document saved; a line that cannot be written
    // stops neither the print nor the lists, and is raised after them.
    void Complete(const WrittenDocument &w, const std::function<void(const WrittenDocument &)> &print);

    // "Operat Chitanta nr.58", or the type letter for other documents.
    static QString LogText(const WrittenDocument &w);
    static QString ChangedMessage();

private:
    // The ids of one document: its undo snapshot's, its own and, when a
    // line is a receipt, the operator's receipt number (else 0).
    struct Ids {
        qint64 idanul = 0, idchit = 0, receiptNumber = 0;
    };
    // The document's rows as the chosen type writes them.
    QVector<DocumentRow> rowsOfType(const Confirmation &c) const;
    // The steps of Write, in order. Reserve: the ids, before any table is
    // held. Lock and recheck: the tables locked to the commit, and what the
    // lists were computed from read again under them (ChangedRows when
    // another workstation changed it). Write: the undo snapshot, the new
    // rows, the document's lines. Log: the data folder's line.
    Ids reserve(const QVector<DocumentRow> &rows, core::CounterReservation &taken) const;
    core::MoneyRows lockAndRecheck(const core::TaxpayerMoney &money) const;
    void writeRows(const core::TaxpayerMoney &money, qint64 idanul, const core::MoneyRows &now) const;
    void writeLines(const Confirmation &c, const QVector<DocumentRow> &rows, const Ids &ids,
                    WrittenDocument &out) const;
    static void log(const QString &rol, const WrittenDocument &out);

    PaymentSession &m_session;
    CollectionDocument m_doc;
};

} // namespace collections
