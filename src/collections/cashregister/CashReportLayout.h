// The column arithmetic of the cash-register reports, apart from the
// workbooks: where an amount of a document line goes in "Incasari -
// Denumire Cont" (template BORDRCINC: four assessed taxes of two person
// types, then one 3-column block per other group), and the blocks of the
// two centralizers laid out cell by cell. A layout wider than a sheet
// (256 columns) is refused with a message rather than cut.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

namespace collections {

inline constexpr int SheetColumns = 256;

// A report that needs more columns than a sheet has.
class TooManyColumns : public std::runtime_error {
public:
    explicit TooManyColumns(const QString &message) : std::runtime_error(message.toStdString()), message(message) {}
    QString message;
};
QString tooManyColumnsText(int needed);

// "Incasari - Denumire Cont". Amount columns C1..C40 are the four assessed
// taxes (ten each: five of natural, five of legal persons), C41.. three
// per other group.
struct CollectionsByAccountLayout {
    static constexpr int FirstOtherColumn = 56; // sheet column of the first other group
    static constexpr int OtherBlockWidth = 3;
    int otherGroups = 0; // g

    // Throws TooManyColumns when the "#DBF" column falls past the sheet.
    explicit CollectionsByAccountLayout(int otherGroups);
    int copies() const { return otherGroups > 1 ? otherGroups - 1 : 0; }
    int amountColumns() const { return 40 + 3 * otherGroups; } // N
    int otherBlockColumn(int k) const { return FirstOtherColumn + OtherBlockWidth * k; }
    int totalColumn() const { return 59 + OtherBlockWidth * copies(); }
    int markerColumn() const { return totalColumn() + 1; }

    // The first amount column (C<b>) of a line of the group at `position`
    // in the group list (0..3 assessed taxes, 4.. others).
    static int firstAmount(int position, bool legalPerson);
};

// One amount block of the two centralizers built cell by cell.
struct SheetBlock {
    QString account; // budget account (or group name for the compensations)
    QString group;   // the compensations: group name
    QString personType;
    bool assessed = false; // several columns; else one
    int width = 1;
    int firstColumn = 0;
};

// "Chitante - Numar Cont": the account list (first the natural and legal
// accounts of the four assessed taxes, flagged; then the accounts of the
// other receivables), and the index of an account in it (from 1, 0 when
// absent).
struct AccountEntry {
    QString account;
    bool assessed = false;
};
int accountIndex(const QVector<AccountEntry> &list, const QString &account);

// Lays blocks out from column 4 on: six columns for an assessed one, one
// otherwise; returns the total column after them. Throws TooManyColumns
// when the total column falls past the sheet.
int layOutBlocks(QVector<SheetBlock> &blocks, int assessedWidth);

// The block of a document line: the first whose account equals it
// ("Chitante - Numar Cont"); -1 when none.
int blockOfAccount(const QVector<SheetBlock> &blocks, const QString &account);
// The block of a compensation line: the one of its own group, account and
// person type; -1 when none.
int blockOfGroup(const QVector<SheetBlock> &blocks, const QString &group, const QString &account,
                 const QString &personType);

} // namespace collections
