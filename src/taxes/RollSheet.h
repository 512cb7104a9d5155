// The roll account sheet of one taxpayer: raw lines per tax group (balance
// brought forward, the year's debit and its schedules, exemptions, in-year
// debits, every collection document) and the display rows made from them
// with the running debit, credit, balance and increase of each group.
#pragma once
#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

namespace taxes {

struct RollRawLine {
    QDate dindata;
    int nrcrt = 5; // tax kind: 1..4 the assessed taxes, 5 any other group
    int linia = 1; // 1 brought forward, 2 the year's debit, 3 schedules, 4.. documents
    QString grupa; // upper case
    QString docjus;
    qint64 debit = 0, credit = 0, sold = 0, major = 0;
};

struct RollDisplayRow {
    QDate dindata;
    int nrcrt = 5, linia = 1;
    QString grupa, docjus;
    QString debit, credit, sold, major; // integer texts, empty on blank rows
    bool blank() const { return docjus.trimmed().isEmpty(); }
};

struct RollInputs {
    int fiscalYear = 2022;
    QDate today;
    bool noIncrease = false;
    // Exempted lei by kind 1..4 (index 0..3).
    std::array<qint64, 4> exemption{};
    struct Balance {
        QString grupa;
        qint64 sold = 0, penal = 0;
    };
    struct Debt {
        QDate dindata;
        QString grupa, docjus;
        std::optional<qint64> nr;
        qint64 ts2 = 0, treduc = 0, tres = 0;
    };
    struct Debit {
        QString grupa, docjus;
        QDate dindata;
        std::optional<qint64> nr;
        qint64 sumaini = 0;
    };
    struct Document {
        qint64 idchit = 0;
        QString seria;
        std::optional<qint64> nr;
        QDate datai;
        QString grupa;
        qint64 total = 0, reducere = 0, penalita = 0;
        QString tip;
    };
    QVector<Balance> balances;   // in file order
    QVector<Debt> debts;         // grouped, by GRUPA then DINDATA
    QVector<Debit> debits;       // by GRUPA then DINDATA
    QVector<Document> documents; // stored TOTAL not 0, by DATAI then IDCHIT
};

QVector<RollRawLine> RollRawLines(const RollInputs &in);
// The display rows in the order NRCRT, GRUPA, LINIA, DINDATA, blank rows
// closing each group but the last.
QVector<RollDisplayRow> RollDisplayRows(QVector<RollRawLine> raw, int fiscalYear);

} // namespace taxes
