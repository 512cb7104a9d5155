// The town read whole for the bulk run against a read of one taxpayer: the
// first live page row of each table (none where it has none), the buildings
// by IDMANUAL with ties in table order, the money rows in table order; and
// the register read whole against its query.
#include "../RegisterFixture.h"
#include "data/TableLayouts.h"
#include "data/records/RowIO.h"
#include "platform/db/dataset/TField.h"
#include "register/assessment/AssessmentStore.h"
#include "register/assessment/Declaration.h"
#include "register/TableImage.h"
#include "register/TownScan.h"
#include "support/records/MoneyFixturePass.h"
#include "platform/TaskPool.h"
#include <gtest/gtest.h>

using namespace reg;

namespace {

// Rows as text, one line per row.
template <class Row>
QStringList text(const QVector<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows) {
        QStringList cells;
        for (const db::Value &v : records::values(testsupport::MoneyFixturePass::pass(), r).values)
            cells << db::TField::text(v);
        out << cells.join('|');
    }
    return out;
}

// Every numeric column of a page table, as the page reads it.
QStringList numbers(const PageValues &page, const char *file)
{
    QStringList out;
    for (const data::ColumnDef &c : data::layout(file)->columns) out << QString::number(page.number(c.name), 'g', 17);
    return out;
}

class TownRead : public regtest::RegisterFixture {};

} // namespace

TEST_F(TownRead, GivesEachTaxpayerWhatAReadOfItAloneGives)
{
    const qint64 a = addTaxpayer("ANA", "1", "BIRLOVA"), b = addTaxpayer("BOGDAN", "2", "BIRLOVA"),
                 c = addTaxpayer("CORNEL", "3", "DEALU"), other = addTaxpayer("DAN", "4", "DEALU");
    // a: rows in several page tables.
    setPage("Pag1.dbf", a, {{"L1A", 1.5}});
    setPage("Pag5.dbf", a, {{"AUTO2", 2}, {"AUTO4", 1}});
    setPage("Pag8.dbf", a, {{"LIN9", 7}});
    // b: no page row in any table.
    for (const char *f : {"Pag1.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf", "Pag7.dbf", "Pag8.dbf"})
        exec("DELETE FROM " + path(f) + " WHERE IDGOS=" + QString::number(b));
    // c: its Pag5 row deleted, then two rows: the first live one counts.
    exec("DELETE FROM " + path("Pag5.dbf") + " WHERE IDGOS=" + QString::number(c));
    exec("INSERT INTO " + path("Pag5.dbf") + " (IDGOS, AUTO2) VALUES (" + QString::number(c) + ", 3)");
    exec("INSERT INTO " + path("Pag5.dbf") + " (IDGOS, AUTO2) VALUES (" + QString::number(c) + ", 9)");
    setPage("Pag7.dbf", other, {{"LIN1", 4}});
    // Buildings: a tie on IDMANUAL keeps table order; one of another taxpayer between.
    addBuilding(a, {{"IDMANUAL", db::Value::fromNumber(5)}, {"SUPRAFD", db::Value::fromNumber(60)}});
    addBuilding(other, {{"IDMANUAL", db::Value::fromNumber(1)}});
    addBuilding(a, {{"IDMANUAL", db::Value::fromNumber(2)}});
    addBuilding(a, {{"IDMANUAL", db::Value::fromNumber(5)}, {"SUPRAFD", db::Value::fromNumber(80)}});
    addBuilding(c, {{"IDMANUAL", db::Value::fromNumber(9)}});
    exec("DELETE FROM " + path("Pag2.dbf") + " WHERE IDMANUAL=9");
    // Money rows of a and c, one deleted, one of a taxpayer not read.
    int document = 0;
    for (qint64 id : {a, other, c, a}) {
        addDebt(id, "Impozit pe cladiri", {{"IDDAT", 10 * id + 1}, {"SUMA", 100 + id}}, Write::NamedOnly);
        addBalance(id, "Impozit pe teren", {{"IDRES", 10 * id + 2}}, Write::NamedOnly);
        addReceipt(id, "Impozit pe cladiri", {{"CURENT", 20}, {"RESTANTA", 5}}, Write::NamedOnly);
        exec("INSERT INTO " + path("ScVeterani.dbf") + " (IDSCUT, IDGOS) VALUES (" + QString::number(10 * id + 3) + ", "
             + QString::number(id) + ")");
        ++document; // a receipt's undo rows
        const testsupport::MoneyFixtureScope fixture;
        for (const char *undo : {"UndelDat.dbf", "UndelSold.dbf"})
            exec("INSERT INTO " + path(undo) + " (IDANUL, IDGOS, SUMA) VALUES (" + QString::number(document) + ", "
                 + QString::number(id) + ", " + QString::number(id) + ")");
    }
    {
        const testsupport::MoneyFixtureScope fixture;
        exec("DELETE FROM " + path("UndelSold.dbf") + " WHERE IDANUL=1");
        exec("DELETE FROM " + path("Datorii.dbf") + " WHERE IDDAT=" + QString::number(10 * c + 1));
    }

    const QSet<qint64> taxpayers{a, b, c};
    const TownDeclarations pages(taxpayers);
    const TownRows rows(taxpayers);
    for (qint64 id : {a, b, c}) {
        SCOPED_TRACE(id);
        TaxpayerDeclaration alone, inTown;
        alone.who.idgos = inTown.who.idgos = id;
        DeclarationReader::readPages(alone);
        pages.readPages(inTown);
        const struct {
            const char *file;
            PageValues TaxpayerDeclaration::*page;
        } tables[] = {{"Pag1.dbf", &TaxpayerDeclaration::pag1}, {"Pag4.dbf", &TaxpayerDeclaration::pag4},
                      {"Pag5.dbf", &TaxpayerDeclaration::pag5}, {"Pag6.dbf", &TaxpayerDeclaration::pag6},
                      {"Pag7.dbf", &TaxpayerDeclaration::pag7}, {"Pag8.dbf", &TaxpayerDeclaration::pag8}};
        for (const auto &t : tables)
            EXPECT_EQ(numbers(inTown.*t.page, t.file), numbers(alone.*t.page, t.file)) << t.file;
        EXPECT_EQ(text(inTown.buildings), text(alone.buildings));

        const TaxpayerRows one = AssessmentStore::readRows(id), town = rows.of(id);
        EXPECT_EQ(text(town.debtLines), text(one.debtLines));
        EXPECT_EQ(text(town.balances), text(one.balances));
        EXPECT_EQ(text(town.exemptions), text(one.exemptions));
        EXPECT_EQ(text(town.debtUndo), text(one.debtUndo));
        EXPECT_EQ(text(town.balanceUndo), text(one.balanceUndo));
    }

    // What the reads give, worked out by hand.
    TaxpayerDeclaration da, db_, dc;
    da.who.idgos = a;
    db_.who.idgos = b;
    dc.who.idgos = c;
    pages.readPages(da);
    pages.readPages(db_);
    pages.readPages(dc);
    EXPECT_EQ(da.pag1.number("L1A"), 1.5);
    EXPECT_EQ(da.pag5.whole("auto4"), 1);
    EXPECT_EQ(da.pag8.number("LIN9"), 7);
    EXPECT_EQ(da.pag7.number("LIN1"), 0);
    EXPECT_EQ(db_.pag5.number("AUTO2"), 0);
    EXPECT_EQ(dc.pag5.number("AUTO2"), 3);
    EXPECT_EQ(dc.pag5.number("NUMEP"), 0); // no such column
    // One name string asked of pages of other layouts in turn: each page's
    // own column (Pag5 has none of that name where Pag8 has it, AUTO2 = 2).
    const QString lin2 = QStringLiteral("LIN2");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(da.pag8.number(lin2), 0);
        EXPECT_EQ(da.pag5.number(lin2), 0);
        EXPECT_EQ(da.pag5.number(QStringLiteral("AUTO2")), 2);
    }
    ASSERT_EQ(da.buildings.size(), 3);
    EXPECT_EQ(da.buildings[0].idmanual, 2);
    EXPECT_EQ(da.buildings[1].suprafd, 60);
    EXPECT_EQ(da.buildings[2].suprafd, 80);
    EXPECT_TRUE(dc.buildings.isEmpty());
    const TaxpayerRows ra = rows.of(a), rc = rows.of(c);
    EXPECT_EQ(ra.debtLines.size(), 2);
    EXPECT_TRUE(rc.debtLines.isEmpty());
    EXPECT_EQ(rc.balances.size(), 1);
    EXPECT_TRUE(rows.of(b).exemptions.isEmpty());
    EXPECT_EQ(ra.debtUndo.size(), 2);
    EXPECT_EQ(ra.balanceUndo.size(), 1);
    EXPECT_EQ(rc.balanceUndo.size(), 1);
    // One thread's reader kept from taxpayer to taxpayer reads each as a read of its own.
    TownRows::Reader reader;
    for (qint64 id : {a, c, b, a, c}) {
        SCOPED_TRACE(id);
        TaxpayerRows kept;
        ASSERT_TRUE(rows.tryOf(id, kept, reader));
        const TaxpayerRows fresh = rows.of(id);
        EXPECT_EQ(text(kept.debtLines), text(fresh.debtLines));
        EXPECT_EQ(text(kept.balances), text(fresh.balances));
        EXPECT_EQ(text(kept.exemptions), text(fresh.exemptions));
        EXPECT_EQ(text(kept.debtUndo), text(fresh.debtUndo));
        EXPECT_EQ(text(kept.balanceUndo), text(fresh.balanceUndo));
    }
}

// The register decoded from the table read whole (on several threads) comes
// in the order of the query: locality, name, ROL, ties in table order.
TEST_F(TownRead, RegisterReadWholeIsOrderedAsTheQueryOrdersIt)
{
    const char *villages[] = {"DEALU", "", "BIRLOVA", "Birlova"};
    for (int i = 0; i < 2500; ++i)
        addTaxpayer(QString("NUME %1").arg(i % 13), i % 11 == 0 ? QString() : QString::number(i % 5), villages[i % 4]);
    const QVector<TaxpayerDeclaration> query = DeclarationReader::readRegister();
    platform::TaskPool pool(3);
    const QVector<TaxpayerDeclaration> whole =
        DeclarationReader::readRegister(*TableImage::readData({"Gospodar.dbf"}, &pool).value("Gospodar.dbf"), &pool);
    ASSERT_EQ(whole.size(), 2500);
    for (int i = 0; i < whole.size(); ++i) ASSERT_TRUE(whole[i].who == query[i].who) << i;
    EXPECT_EQ(whole.first().who.satul, "");
    EXPECT_EQ(whole.last().who.satul, "DEALU");
}

// Read in pieces of one record, a taxpayer's rows spread over many pieces
// come together in table order; rows changed after the pass are not taken
// from it (tryOf refuses them, of() reads them again), those of the others
// still are.
TEST_F(TownRead, RowsSpreadOverPiecesComeTogetherAndChangedOnesAreReadAgain)
{
    struct SeamReset {
        ~SeamReset() { TownScan::seam() = TownScan::Seam(); }
    } reset;
    TownScan::seam().pieceBytes = 1;
    const qint64 a = addTaxpayer("ANA", "1", "BIRLOVA"), b = addTaxpayer("BOGDAN", "2", "BIRLOVA");
    for (int i = 0; i < 3; ++i)
        for (qint64 id : {a, b})
            addDebt(id, "Impozit pe cladiri", {{"IDDAT", 10 * id + i}, {"SUMA", 100 * id + i}}, Write::NamedOnly);
    const TownRows rows(QSet<qint64>{a, b});
    TaxpayerRows ra, rb;
    ASSERT_TRUE(rows.tryOf(a, ra));
    EXPECT_EQ(text(ra.debtLines), text(AssessmentStore::readRows(a).debtLines));
    ASSERT_EQ(ra.debtLines.size(), 3);
    EXPECT_EQ(ra.debtLines[2].suma, 100 * a + 2);

    {
        const testsupport::MoneyFixtureScope fixture;
        exec("UPDATE " + path("Datorii.dbf") + " SET SUMA=7 WHERE IDDAT=" + QString::number(10 * b + 1));
    }
    EXPECT_FALSE(rows.tryOf(b, rb));
    const TaxpayerRows again = rows.of(b);
    ASSERT_EQ(again.debtLines.size(), 3);
    EXPECT_EQ(again.debtLines[1].suma, 7);
    EXPECT_TRUE(rows.tryOf(a, ra));
    EXPECT_EQ(ra.debtLines[1].suma, 100 * a + 1);
}
