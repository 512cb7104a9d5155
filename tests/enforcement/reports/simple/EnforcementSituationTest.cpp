// The enforcement situation worked by hand: one row per note, summons and
// garnishment with only its own number and date, annulled summonses and
// documents outside the period left out, both ends of the period in, and the
// person type taken from the register; read back by LibreOffice.
#include "../../EnforcementFixture.h"
#include "core/AppState.h"
#include "data/records/Instiintari.h"
#include "data/records/Popriri.h"
#include "data/records/RowIO.h"
#include "data/records/Somatii.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/simple/EnforcementSituation.h"

namespace {

class Situation : public enftest::EnforcementFixture {
protected:
    qint64 next = 100;
    void note(qint64 idgos, const QString &name, qint64 nr, const QDate &d)
    {
        records::NoticeRow r;
        r.id = next++;
        r.taxpayerId = idgos;
        r.number = nr;
        r.date = d;
        r.name = name;
        records::insert(core::dataFile<records::NoticeRow>(), r);
    }
    void summons(qint64 idgos, const QString &name, qint64 nr, const QDate &d, const QString &annulled,
                 const QString &obs = {})
    {
        records::SummonsRow r;
        r.id = next++;
        r.taxpayerId = idgos;
        r.number = nr;
        r.date = d;
        r.annulled = annulled;
        r.remark = obs;
        r.name = name;
        records::insert(core::dataFile<records::SummonsRow>(), r);
    }
    void garnishment(qint64 idgos, qint64 title, const QDate &d)
    {
        records::GarnishmentRow r;
        r.id = next++;
        r.taxpayerId = idgos;
        r.titleNumber = title;
        r.date = d;
        r.kind = "BANCA";
        records::insert(core::dataFile<records::GarnishmentRow>(), r);
    }
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Primaria Vale");
        const qint64 ana = addTaxpayer("Ana", "3", "Vale");
        const qint64 bob = addTaxpayer("Bob", "4", "Vale");
        const qint64 firma = addTaxpayer("Firma", "12", "Vale", "JURIDICA");
        note(ana, "Ana", 21, QDate(2022, 2, 1)); // first day
        summons(ana, "Ana", 5, QDate(2022, 2, 15), "NU", "confirmata");
        summons(ana, "Ana", 6, QDate(2022, 2, 16), "DA", "anulata");
        garnishment(ana, 7, QDate(2022, 3, 31));          // last day
        summons(bob, "Bob", 4, QDate(2022, 1, 31), "NU"); // the day before
        note(bob, "Bob", 22, QDate(2022, 4, 1));          // the day after
        summons(bob, "Bob", 8, QDate(2022, 3, 1), "NU");
        note(firma, "Firma", 23, QDate(2022, 3, 2));
        summons(firma, "Firma", 9, QDate(2022, 3, 3), "NU");
    }
    QStringList run(const QString &type)
    {
        opened.clear();
        EXPECT_TRUE(enforcement::reports::ReportEnforcementSituation(enforcement::TFInstiintari::instance(),
                                                                     QDate(2022, 2, 1), QDate(2022, 3, 31), type));
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, "Situatie");
        EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
        return producedByLibreOffice();
    }
};

TEST_F(Situation, OneRowPerDocumentWithItsOwnNumberAndDate)
{
    const QStringList rows = run("FIZICA");
    ASSERT_EQ(rows.size(), 11) << rows.join("\n").toStdString();
    EXPECT_EQ(enftest::cells(rows[0])[0], "U.A.T. Primaria Vale");
    EXPECT_EQ(enftest::cells(rows[3])[1], "in perioada 01.02.2022 - 31.03.2022");
    // By name, then the dates with empty ones first (LibreOffice writes
    // dates month first).
    EXPECT_EQ(rows.mid(7), (QStringList{"1|Ana|3|21|02/01/2022", "2|Ana|3|||5|02/15/2022|||confirmata",
                                        "3|Ana|3|||||7|03/31/2022", "4|Bob|4|||8|03/01/2022"}));
}

TEST_F(Situation, ThePersonTypeComesFromTheRegister)
{
    const QStringList rows = run("JURIDICA");
    ASSERT_EQ(rows.size(), 9) << rows.join("\n").toStdString();
    EXPECT_EQ(rows.mid(7), (QStringList{"1|Firma|12|23|03/02/2022", "2|Firma|12|||9|03/03/2022"}));
}

} // namespace
