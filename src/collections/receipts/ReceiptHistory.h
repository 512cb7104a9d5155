// The work behind "Istoric chitante": the collection documents of one
// taxpayer (or of the payments without a debt) with their lines, the
// payer and cashier filters, and the changes made from the window: a new
// date, series and number, the cancellation that puts the taxpayer's
// balances, debt lines and debits back from the undo snapshot, and the
// removal of a cancelled document.
#pragma once
#include "data/records/Chitante.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace collections {

// One row of the documents list.
struct HistoryDocument {
    qint64 idchit = 0, idanul = 0;
    QString seria;
    qint64 nr = 0;
    QString tip, platnume, incanume;
    QDate datai;     // the greatest date of its lines
    qint64 suma = 0; // the sum of their TOTAL

    bool cancelled() const { return platnume == QLatin1String("ANULAT"); }
    // "Chitanta", "Nota contabila", "Ordin de plata", "Virament", "???".
    QString typeText() const;
    // "Listeaza chitanta": a receipt or a bank-card payment.
    bool printable() const;
};

// A refusal: the heading and text of its error box.
struct HistoryRefusal {
    QString heading, text;
    bool none() const { return text.isEmpty(); }
};

class ReceiptHistory {
public:
    // The taxpayer's documents, or with no id those without a debt.
    explicit ReceiptHistory(std::optional<qint64> idgos);

    // "IDGOS=<id>" or "(IDGOS IS NULL OR IDGOS=-1)".
    QString Condition() const;
    // Reads the lines again (LoadReceipts).
    void Load();

    // The documents, by date then IDCHIT, filtered on a payer and a cashier
    // (empty: any).
    QVector<HistoryDocument> Documents(const QString &payer = {}, const QString &cashier = {}) const;
    QVector<records::ReceiptLine> LinesOf(qint64 idchit) const;
    // The distinct payers and cashiers of the lines, for the filters.
    QStringList Payers() const;
    QStringList Cashiers() const;

    // Why the logged-in user may not cancel the document: another
    // cashier's, or a later live document of the taxpayer (by the order of
    // the operations, IDANUL) still stands on its balances.
    HistoryRefusal CancelRefusal(const HistoryDocument &doc) const;
    // Cancels the document in one engine transaction: its lines copied to
    // ChitAnul.dbf as they were, zeroed with PLATNUME "ANULAT", the
    // snapshot of its IDANUL restored and removed; then the log line with
    // `roll` ("FARA" for a payment without a debt). `progress` shows the
    // steps. A failure rolls everything back and raises; a refusal found
    // on the rows as they stand now (another workstation cancelled or
    // deleted the document meanwhile, a later operation) changes nothing
    // and comes back. The tables are locked before the rows are read and
    // held to the commit; held elsewhere past a short wait, RowsBusy
    // (OperationLocks.h) and nothing is written.
    HistoryRefusal Cancel(const HistoryDocument &doc, const QString &roll,
                          const std::function<void(const QString &, int, int)> &progress = {});
    static HistoryRefusal CancelledRefusal();
    static HistoryRefusal GoneRefusal();

    // "Modifica chitanta": a receipt may not take the series and number of
    // another document (the duplicate box); otherwise every line of the
    // document gets the date, series and number.
    HistoryRefusal Change(const HistoryDocument &doc, const QDate &date, const QString &series, qint64 number);

    // "Sterge chitanta": the lines of a cancelled document leave
    // Chitante.dbf; its copy in ChitAnul.dbf stays.
    void DeleteCancelled(const HistoryDocument &doc);

    // "Anulat Chitanta AB nr.12 / 03.02.2022 - POPESCU ION".
    static QString LogText(const HistoryDocument &doc);

private:
    // The refusal, with laterLive telling whether a later live operation of
    // the taxpayer stands (from the lines read, or from the table).
    static HistoryRefusal CancelRefusal(const HistoryDocument &doc, const std::function<bool()> &laterLive);
    bool LaterLiveInTable(const HistoryDocument &doc) const;
    std::optional<qint64> m_idgos;
    QVector<records::ReceiptLine> m_lines;
};

} // namespace collections
