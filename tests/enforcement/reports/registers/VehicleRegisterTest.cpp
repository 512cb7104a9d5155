// The vehicle register worked by hand: assessed vehicle lines and the
// "Alte autovehicule" line listed, lines entered by hand never, the exemption
// line and paid lines only with the box ticked, the empty result refused.
#include "../../EnforcementFixture.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/registers/VehicleRegister.h"
#include <algorithm>

namespace {

// SetUp builds one fixed set of lines for two taxpayers, and the tests differ only in the choice
// they pass. The amounts that count are 150, 300 and 40, so the total is 490 in both listings.
class Vehicles : public enftest::EnforcementFixture {
protected:
    void SetUp() override
    {
        settings().setText("LocalitateaLab", "Ciuperceni");
        const qint64 ana = addTaxpayer("Ana", "5", "Vale");
        const QString tax = "Impozit pe mijloace de transport";
        auto line = [&](const QString &group, const QString &denum, const QString &um, double cant, double suma,
                        const QString &tip = "A") {
            debtLine(ana, "Vale", "5",
                     {{"GRUPA", group}, {"DENUM", denum}, {"UM", um}, {"CANT", cant}, {"SUMA", suma}, {"TIP", tip}});
        };
        line(tax, "Autoturism 1601-2000", "cmc", 1800, 150);
        line(tax, "Motocicleta", "cmc", 500, 300);
        // This line belongs to another group than the vehicle tax, so it must be found by its
        // description.
        line("Alte taxe", "Alte autovehicule", "buc", 1, 40);
        line(tax, "Remorca", "buc", 1, 0);                    // fully paid
        // TIP "M" in place of the default "A" is the sole reason this line stays out. Its 77 would
        // turn the total into 567.
        line(tax, "Autoturism manual", "cmc", 1400, 77, "M"); // entered by hand
        // Ana has an exemption row holding 0 and Ion has none. Both still get an exemption line
        // when the box is ticked.
        exec("INSERT INTO " + path("ScVeterani.dbf") + " (IDGOS, SCAUTO) VALUES (" + QString::number(ana) + ", 0)");
        addTaxpayer("Ion", "7", "Vale"); // no vehicle, no exemption row
    }
    // The opened list is cleared first so that an earlier workbook cannot be mistaken for this
    // run's.
    QStringList run(bool siZero)
    {
        opened.clear();
        enforcement::RolChoice c;
        c.siZero = siZero;
        EXPECT_TRUE(enforcement::reports::ReportVehicleRegister(enforcement::TFInstiintari::instance(), c));
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, "Matricola Auto");
        EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
        return d.rows;
    }
};

// Used where the order of one person's lines is not part of what the test promises.
QStringList sorted(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

TEST_F(Vehicles, WithoutTheBoxOnlyAmountsAreListed)
{
    const QStringList rows = run(false);
    // Four heading rows, three lines and the total.
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0], "Localitatea:|Ciuperceni");
    EXPECT_EQ(sorted(rows.mid(4, 3)), (QStringList{"5|Ana|1234567890123|Alte autovehicule|buc|1|40",
                                                   "5|Ana|1234567890123|Autoturism 1601-2000|cmc|1800|150",
                                                   "5|Ana|1234567890123|Motocicleta|cmc|500|300"}));
    EXPECT_EQ(enftest::cells(rows[7]).first(), "TOTAL");
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 8);
    EXPECT_EQ(enftest::cells(lo[7]).last(), "490");
}

TEST_F(Vehicles, WithTheBoxPaidLinesAndExemptionLinesAreListedToo)
{
    const QStringList rows = run(true);
    // Four heading rows, Ana's five lines, Ion's one and the total. Ion's row is checked by
    // position, because the order between persons does matter.
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(sorted(rows.mid(4, 5)),
              (QStringList{"5|Ana|1234567890123|Alte autovehicule|buc|1|40",
                           "5|Ana|1234567890123|Autoturism 1601-2000|cmc|1800|150",
                           "5|Ana|1234567890123|Motocicleta|cmc|500|300", "5|Ana|1234567890123|Remorca|buc|1",
                           "5|Ana|1234567890123|Scutire veterani|-|1"}));
    EXPECT_EQ(rows[9], "7|Ion|1234567890123|Scutire veterani|-|1");
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 11);
    // The total is the same as without the box: the paid trailer has amount 0, and the exemption
    // lines show no amount.
    EXPECT_EQ(enftest::cells(lo[10]).last(), "490");
}

// An empty selection still returns true although the box is of the error kind, so a caller cannot
// tell from the result that no workbook was made.
TEST_F(Vehicles, AnEmptySelectionGivesTheMessageAndNoWorkbook)
{
    enforcement::RolChoice c;
    c.rol0 = 100;
    c.rol1 = 200;
    // Ion's exemption line has an empty roll-number? No: both have numbers,
    // and nothing lies in 100..200.
    EXPECT_TRUE(enforcement::reports::ReportVehicleRegister(enforcement::TFInstiintari::instance(), c));
    EXPECT_TRUE(opened.opened().isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Matricola Auto");
    EXPECT_EQ(boxes.last().text, "Nu exista nici un ROL in intervalul specificat!");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
}

} // namespace
