// The detailed list of amounts to collect ("Lista de incasat" >
// "Detaliata"): per taxpayer, every main tax split into arrears and current
// amounts with their increases, one block per further group, the total;
// and a second sheet that keeps only the arrears.
#pragma once
#include "enforcement/reports/tocollect/CollectionListParams.h"
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// The rows of the list, built in memory, each with its identity and the
// amounts it sets (a few numbers a row); the blocks of the further groups
// stand in the reverse order of their first appearance.
class DetailedToCollectSheet {
public:
    static constexpr int FirstOtherCol = 26;
    // The block start of a main tax on the first sheet (five columns), 0
    // for another group (four columns).
    static int mainBlock(const QString &group);

    // An amount set: its group (the block start of a main tax negated,
    // else the further group's place in first appearance) and its offset
    // in the group's block.
    struct Amount {
        qint16 group = 0;
        qint16 offset = 0;
        qint64 value = 0;
    };
    struct Row {
        QString rol, name, cnp, address;
        std::vector<Amount> amounts; // each group and offset once
        bool hasTotal = false;
        qint64 total = 0;
    };

    void beginRow(const QString &rol, const QString &name, const QString &cnp, const QString &address);
    // A main tax row: its arrears, increases and current amount written;
    // `major` the recorded increases as owed (netted: a MAJOR paid beyond
    // is credit, already off the arrears), 0 when there are no increases.
    void setMainTax(const QString &group, qint64 ram1, qint64 major, qint64 major1, qint64 cur1, qint64 deplata);
    // An in-year debit line: dated before `yearStart` its amount goes to the
    // arrears column, else to the current one.
    void addDebit(const QString &group, const QDate &date, const QDate &yearStart, qint64 sumac, qint64 major,
                  qint64 deplata);
    // A fee group's arrears and current amount.
    void addFee(const QString &group, qint64 rest1, qint64 cur1);

    // Whether a row with this total stays on the first sheet; the limits
    // are inclusive.
    static bool kept(bool hasTotal, qint64 total, const CollectionListParams &p);
    // Leaves the rows the parameters keep.
    void filter(const CollectionListParams &p);

    const QList<Row> &rows() const { return m_rows; }
    // The further groups in their first appearance, as first named.
    QStringList otherGroups() const;
    int otherBlock(const QString &group) const; // first sheet column
    int lastCol() const { return FirstOtherCol + 4 * int(m_others.size()); }
    // The cells a row shows on the first sheet, by column (the total in
    // the last one); columns not listed stay empty.
    QMap<int, qint64> sheetCells(const Row &r) const;

    // The arrears sheet: main taxes at 6, 9, 12, 15 (debit, increases, their
    // sum), the arrears of each further group from 18 (its current amount
    // added when that is a credit), the total last.
    int arrearsLastCol() const { return 18 + int(m_others.size()); }
    QMap<int, qint64> arrearsCells(const Row &r, qint64 &total) const;

private:
    int groupOf(const QString &group); // registers a further group
    qint64 &amount(int group, int offset);
    void add(const QString &group, int offset, qint64 amount);
    void addTotal(qint64 amount);
    QList<Row> m_rows;
    QStringList m_others;           // keys in first appearance
    QMap<QString, QString> m_names; // key -> name
};

// The arrears sheet's columns between `first` and the last one whose total
// is 0, from the right, so that adjacent ones go too.
QList<int> ZeroArrearsColumns(const QMap<int, qint64> &columnSums, int first, int last);

// The list over the taxpayers of the parameters' village, person type and
// operator indicator at the parameters' date; no taxpayer is told and no
// workbook opens. False when it stopped on an error (shown).
bool ReportDetailedToCollect(TFInstiintari &worker, const CollectionListParams &params);

} // namespace enforcement::reports
