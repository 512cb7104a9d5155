// The work behind "Operatiuni fara debit": a collection document that
// settles no debt (a cash receipt, a receipt by transfer or a payment) of
// up to eight lines, each a fee group with an amount. The document's fields
// are taken once, as they stand at "&Opereaza", for every line; a payment
// is written with negative amounts, money out, as a collection's payment
// order is.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace collections {

enum class OperationType { Cash, Transfer, Payment };

struct WithoutDebtLine {
    QString grupa, denum;
    qint64 suma = 0; // as typed, above 0
};

// The document's fields at "&Opereaza".
struct WithoutDebtDocument {
    OperationType type = OperationType::Cash;
    QString series, numberText;
    QDate date;
    QString holder, code, street, address, payer;
    bool person = true;
};

struct WithoutDebtProblem {
    enum class At { Nothing, Group, Amount, Grid, Holder, Code, Payer };
    At at = At::Nothing;
    QString text;
    bool ok() const { return at == At::Nothing; }
};

class PaymentWithoutDebt {
public:
    static constexpr int MaxLines = 8;

    // "INCASARE NUMERAR", "INCASARE PRIN VIRAMENT", "PLATA".
    static const QStringList &Types();
    static QString TypeLetter(OperationType t); // "C", "V", "O"
    // The caption of the series and number: "Chitanta seria", "Ordin de
    // plata", "O.P. seria".
    static QString NumberCaption(OperationType t);
    // The series and number shown for a type, read without taking the
    // counter: the user's SERIA and CHIT, nothing, or SERVER/OP.
    static QString SeriesShown(OperationType t);
    static QString NumberShown(OperationType t);
    // The fee groups of CODCL.dbf (TIP not "I"), in order.
    static QStringList Groups();

    // "&Adauga pe chitanta": the refusal, or the line added.
    WithoutDebtProblem AddLine(const QString &grupa, const QString &denum, qint64 suma);
    void RemoveLine(int index);
    const QVector<WithoutDebtLine> &lines() const { return m_lines; }
    qint64 total() const;
    bool full() const { return m_lines.size() >= MaxLines; }

    // The checks of "&Opereaza" in order; the texts come back normalised.
    WithoutDebtProblem Check(WithoutDebtDocument &doc) const;
    // Takes the document's number (the user's CHIT for a receipt, SERVER/OP
    // for a payment, none for a transfer) and IDCHIT, and writes every line
    // in one engine transaction with IDANUL -1. A failure gives the
    // counters back and raises. Returns the IDCHIT.
    qint64 Record(WithoutDebtDocument &doc);

private:
    QVector<WithoutDebtLine> m_lines;
};

} // namespace collections
