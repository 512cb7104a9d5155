// The payment window's work: one taxpayer at a calculation date, its three
// lists of amounts due (in memory: the collection, the summons export, the
// certificate and the notices read them here, no work table is written),
// the amounts the cashier types, the totals, and the fee or fine added while
// collecting. The taxpayer's record, the rows the lists were computed from
// and the bonuses granted this year are read at one moment of the data
// folder and kept, so that a collection can tell whether another
// workstation changed them since.
#pragma once
#include "collections/payment/PaymentWindowView.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/GrantedBonuses.h"
#include "data/records/SoldCalc.h"
#include <QSet>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace collections {

enum class Grid { MainTaxes, Fees, Debits };

class PaymentSession : public PaymentWindowView {
public:
    PaymentSession();
    ~PaymentSession() override;
    PaymentSession(const PaymentSession &) = delete;
    PaymentSession &operator=(const PaymentSession &) = delete;

    // Opens the taxpayer (AOm) and computes the lists at `date` (at most
    // 31.12 of the fiscal year). False when the taxpayer is not in the
    // register.
    bool Open(qint64 idgos, const QDate &date, const QString &locality = {});
    // Recomputes the lists at a new date; typed amounts are lost.
    void SetDate(const QDate &date);
    // CalcOm: rebuilds the lists from the data tables as they are now, the
    // taxpayer's record (person or company, the no-increase flag) and the
    // bonuses granted this year (receipt lines and set-off marks) read
    // again with the rows, all of them at one moment of the folder
    // (records::ReadMoment over every table read). A taxpayer gone since
    // keeps the record last read.
    void CalcOm();
    // Under the collection's locks: whether the bonuses granted this year
    // still grant, or not, each balance row's bonus as they did when the
    // lists were computed (read again now).
    bool BonusesAsRead() const;
    // Under the collection's locks: whether the taxpayer's record, read
    // again now, still gives what the lists and their document took of it:
    // person or company (the bonus, the budget accounts, TIPF), the
    // no-increase flag, and what the lines carry of him (village, roll,
    // name, code, street, address). False when it is gone.
    bool TaxpayerAsRead() const;
    // The tests' seam: called by CalcOm after the rows are read and before
    // the bonuses are, while the tables are held (empty: none).
    static void SetBetweenRowsAndBonuses(std::function<void()> hook);

    // The greatest calculation date: 31.12 of the fiscal year.
    static QDate MaxDate();
    // The no-increase flag of the lists: the taxpayer's NOTAX is "DA".
    bool NoIncrease() const;
    bool Person() const;
    taxes::DueContext Context() const;

    const QVector<taxes::MainTaxDue> &mainTaxes() const { return m_ti; }
    const QVector<taxes::FeeDue> &fees() const { return m_tt; }
    const QVector<taxes::DebitDue> &debits() const { return m_td; }
    int rowCount(Grid grid) const;
    qint64 total(Grid grid, int row) const;
    qint64 paid(Grid grid, int row) const;

    // The cashier's amount on a row, with the rules of the grids: a
    // negative amount below a main-tax or debit row's total becomes the
    // total. False (nothing changed) when it does not fit its column.
    bool SetPaid(Grid grid, int row, qint64 amount);
    // A double click: the row's total, or 0 when it already holds it.
    void TogglePaid(Grid grid, int row);
    // The group ("Denumire impozit") of a debit row, as typed.
    void SetDebitGroup(int row, const QString &group);
    // The document number of a fee or debit row, as typed.
    void SetNumber(Grid grid, int row, std::optional<qint64> nr);

    // "Total datorie": the sum of DEPLATA; "Valoare chitanta": of ACHITAT.
    qint64 TotalDue() const;
    qint64 SumPaidAmounts() const;

    // The rows the lists were computed from, as read.
    const QVector<records::BalanceRow> &sourceBalances() const { return m_balances; }
    const QVector<records::DebtRow> &sourceDebts() const { return m_debts; }
    const QVector<records::DebitRow> &sourceDebits() const { return m_debitRows; }

    // Inserts into Datorii.dbf the fee or fine a confirmed "Adauga o
    // taxa/amenda" handed back (GRUPA, DINDATA, NR, DOCJUS, SUMA, REST,
    // REDUC), then recomputes the lists. Returns the new IDDAT.
    qint64 AddFee(const QVariantMap &fields);
    // The reduction percentage stored with a fee: REDUC × 100 / (SUMA +
    // REST) truncated; 0 for a reduction alone.
    static qint64 ReductionPercent(qint64 suma, qint64 rest, qint64 reduc);

    // The search list's arrears of the taxpayer after the window: the
    // positive RAM1 plus the positive REST1.
    qint64 Arrears() const;

    // PaymentWindowView
    std::optional<records::TaxpayerRecord> AOm() const override { return m_taxpayer; }
    PaymentWindowLabels Labels() const override;
    QDate LaData() const override { return m_date; }
    QVector<taxes::MainTaxDue> Ti() const override { return m_ti; }
    QVector<taxes::FeeDue> Tt() const override { return m_tt; }
    QVector<taxes::DebitDue> Td() const override { return m_td; }
    qint64 FillSummonsDetail(const QString &tablePath) override;

private:
    // The taxpayer opened, and his record as the lists last read it.
    std::optional<qint64> m_idgos;
    std::optional<records::TaxpayerRecord> m_taxpayer;
    QString m_locality;
    QDate m_date;
    static std::function<void()> &betweenRowsAndBonuses();
    // The bonuses granted this year, read by every CalcOm in the bonus's
    // season (records::GrantedBonuses): the groups a document's line
    // granted and the balances a set-off granted.
    records::GrantedBonuses m_granted;
    QVector<records::BalanceRow> m_balances;
    QVector<records::DebtRow> m_debts;
    QVector<records::DebitRow> m_debitRows;
    QVector<taxes::MainTaxDue> m_ti;
    QVector<taxes::FeeDue> m_tt;
    QVector<taxes::DebitDue> m_td;
};

} // namespace collections
