// The buildings grid's cells as the grid reads them (by the field name of
// its column): dates, stored amounts in their shortest text, the taxable
// value rounded to two decimals; the line of a building by its IDCLAD.
#include "register/buildings/BuildingListModel.h"
#include <gtest/gtest.h>

using reg::BuildingListModel;
using reg::BuildingListRow;

namespace {

BuildingListRow building(qint64 idclad, qint64 idmanual)
{
    BuildingListRow b;
    b.row.idclad = idclad;
    b.row.idmanual = idmanual;
    b.row.adresa = "STR. MARE 1";
    b.row.datain = QDate(2019, 3, 5);
    b.row.suprafd = 85.5;
    b.row.valoaren = 120000.25;
    b.row.rang = 2;
    b.dataouts = "-";
    b.valimpoz = 123456.785L; // half a ban rounds up
    b.impozit = 247;
    return b;
}

QString cell(const BuildingListModel &m, int line, const QString &field)
{
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.headerData(c, Qt::Horizontal).toString() == field)
            return m.data(m.index(line, c), Qt::EditRole).toString();
    ADD_FAILURE() << "no column " << field.toStdString();
    return {};
}

TEST(BuildingListModel, CellsUnderTheirFields)
{
    BuildingListModel m;
    m.setRows({building(70, 1), building(71, 3)});
    ASSERT_EQ(m.rowCount(), 2);
    ASSERT_EQ(m.columnCount(), 20);
    const struct {
        const char *field, *text;
    } cases[] = {
        {"IDMANUAL", "3"},  {"ADRESA", "STR. MARE 1"}, {"DATAIN", "05.03.2019"},
        {"DATAOUTS", "-"},  {"SUPRAFD", "85.5"},       {"RANG", "2"},
        {"VALOAREJR", "0"}, {"VALOAREN", "120000.25"}, {"VALIMPOZ", "123456.79"},
        {"IMPOZIT", "247"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cell(m, 1, c.field), c.text) << c.field;
        EXPECT_EQ(m.text(1, c.field), c.text) << c.field;
    }
    EXPECT_EQ(m.lineOf(71), 1);
    EXPECT_EQ(m.lineOf(99), -1);
    EXPECT_EQ(m.row(1)->row.idclad, 71);
    EXPECT_EQ(m.row(2), nullptr);

    m.clear();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.row(0), nullptr);
}

} // namespace
