// The land register worked by hand: surfaces summed over the zones and
// taxed at the current tariffs, half a leu rounded up on the exact product,
// both halves of a taxpayer on one line, taxpayers without tax left out
// without the box, a yard of more than 9,999 m2.
#include "../../EnforcementFixture.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/registers/LandRegister.h"

namespace {

class Land : public enftest::EnforcementFixture {
protected:
    void SetUp() override
    {
        settings().setText("LocalitateaLab", "Ciuperceni");
        for (auto [name, value] : {std::pair{"ICCA", "0.4"},
                                   {"ICCB", "0.4"},
                                   {"IA11", "35"},
                                   {"IA12", "29"},
                                   {"IA51", "10"},
                                   {"EC1ZA", "20"},
                                   {"EC2ZB", "0"},
                                   {"EC4ZA", "99"}})
            settings().setText(name, value);
        const qint64 ion = addTaxpayer("Ion", "1", "Vale");
        setPage("Pag1.dbf", ion, {{"L2B", 3}}); // at tariff 0
        const qint64 ana = addTaxpayer("Ana", "2", "Vale");
        setPage("Pag4.dbf", ana, {{"CCA", 120}, {"AL1A", 0.5}, {"AL1B", 0.25}, {"AL5A", 1.15}});
        setPage("Pag1.dbf", ana, {{"L1A", 2}, {"L4A", 5}}); // vineyard before production: no column
        const qint64 vasile = addTaxpayer("Vasile", "3", "Vale");
        setPage("Pag4.dbf", vasile, {{"CCA", 6000}, {"CCB", 6000}}); // 12,000 m2 of yards
    }
    QStringList run(bool siZero)
    {
        opened.clear();
        enforcement::RolChoice c;
        c.siZero = siZero;
        EXPECT_TRUE(enforcement::reports::ReportLandRegister(enforcement::TFInstiintari::instance(), c));
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, "Matricola Teren");
        EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
        return d.rows;
    }
};

// A line: ROL, name, code, then C1 I1 ... C9 I9 C10, C11 I11 ... C19 I19 C20, total.
QString line(const QString &rol, const QString &name, const QMap<QString, QString> &v)
{
    QStringList cells = {rol, name, "1234567890123"};
    for (int k = 1; k <= 9; ++k) cells << v.value(QString("C%1").arg(k)) << v.value(QString("I%1").arg(k));
    cells << v.value("C10");
    for (int k = 11; k <= 19; ++k) cells << v.value(QString("C%1").arg(k)) << v.value(QString("I%1").arg(k));
    cells << v.value("C20") << v.value("T");
    while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
    return cells.join("|");
}

TEST_F(Land, SurfacesAndTaxesPerTaxpayer)
{
    const QStringList rows = run(false);
    ASSERT_EQ(rows.size(), 9) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[0], "Localitatea:|Ciuperceni");
    // 120 m2 at 0.4 = 48; 0.5 at 35 + 0.25 at 29 = 24.75 -> 25; 1.15 at 10 = 11.5 -> 12; 2 ha at 20 = 40.
    EXPECT_EQ(rows[6], line("2", "Ana",
                            {{"C1", "120"},
                             {"I1", "48"},
                             {"C2", "0.75"},
                             {"I2", "25"},
                             {"C6", "1.15"},
                             {"I6", "12"},
                             {"C10", "85"},
                             {"C11", "2"},
                             {"I11", "40"},
                             {"C20", "40"},
                             {"T", "125"}}));
    EXPECT_EQ(rows[7], line("3", "Vasile", {{"C1", "12000"}, {"I1", "4800"}, {"C10", "4800"}, {"T", "4800"}}));
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 9);
    EXPECT_EQ(enftest::cells(lo[8]).mid(3, 2), (QStringList{"12120", "4848"}));
    EXPECT_EQ(enftest::cells(lo[8]).last(), "4925");
}

TEST_F(Land, WithTheBoxEveryDeclarationIsListed)
{
    const QStringList rows = run(true);
    ASSERT_EQ(rows.size(), 10) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[6], line("1", "Ion", {{"C12", "3"}}));
}

} // namespace
