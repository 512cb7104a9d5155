// Column arithmetic of the cash-register reports.
#include "collections/cashregister/CashReportLayout.h"

namespace collections {

// Computes sheet columns for the cash reports and refuses layouts that do not fit. Blocks are laid
// out first, which fills in their positions; the lookups then find the block for a line's account
// or group.
QString tooManyColumnsText(int needed)
{
    return QStringLiteral(
               "Raportul are nevoie de %1 coloane, iar o foaie de calcul are doar %2!\r\n"
               "Alegeti o perioada mai scurta sau un singur operator.")
        .arg(needed)
        .arg(SheetColumns);
}

CollectionsByAccountLayout::CollectionsByAccountLayout(int g) : otherGroups(g)
{
    // With 66 other groups the marker falls in column 255 and fits; with 67 it would need 258.
    if (markerColumn() > SheetColumns) throw TooManyColumns(tooManyColumnsText(markerColumn()));
}

int CollectionsByAccountLayout::firstAmount(int position, bool legalPerson)
{
    // Position 3 for a legal person gives 36, the last block of five; position 4 gives 41, right
    // after it.
    if (position <= 3) return 10 * position + (legalPerson ? 6 : 1);
    return 3 * position + 29;
}

int accountIndex(const QVector<AccountEntry> &list, const QString &account)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].account == account) return i + 1;
    return 0;
}

int layOutBlocks(QVector<SheetBlock> &blocks, int assessedWidth)
{
    // With an assessed width of 6, an assessed block followed by a single one start at 4 and 10,
    // and 11 is returned.
    int col = 4;
    for (SheetBlock &b : blocks) {
        b.width = b.assessed ? assessedWidth : 1;
        b.firstColumn = col;
        col += b.width;
    }
    if (col > SheetColumns) throw TooManyColumns(tooManyColumnsText(col));
    return col;
}

int blockOfAccount(const QVector<SheetBlock> &blocks, const QString &account)
{
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks[i].account == account) return i;
    return -1;
}

int blockOfGroup(const QVector<SheetBlock> &blocks, const QString &group, const QString &account,
                 const QString &personType)
{
    for (int i = 0; i < blocks.size(); ++i) {
        const SheetBlock &b = blocks[i];
        if (b.group == group && b.account == account && b.personType == personType) return i;
    }
    return -1;
}

} // namespace collections
