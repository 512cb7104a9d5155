// Summonses and garnishments from one hand-worked detail table of Ana at
// 15.05.2022: the rows written, the counters, the documents read back as
// text by LibreOffice (every value, "  -" on unused lines, no key left),
// the pending summons that blocks a new one, the transaction of a summons
// and its lines, names that are all in use and a missing template.
#include "../../FakePaymentWindow.h"
#include "../../NoticeFixture.h"
#include "core/ActivityLog.h"
#include "core/Settings.h"
#include "data/TableMaintenance.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/garnishments/Garnishments.h"
#include "enforcement/documents/summonses/Summonses.h"
#include "support/LibreOfficeCache.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using enforcement::TFInstiintari;
using records::SummonsLineRow;

// Day numbers from 30.12.1899.
qint64 dayNumber(const QDate &d) { return QDate(1899, 12, 30).daysTo(d); }

// Gives each test the same detail table for one taxpayer, from which both summonses and
// garnishments are made. Its sums are arrears 230, current 1090 and increases 20, together the
// 1340 passed as the total in the tests.
class Summons : public enftest::NoticeFixture {
protected:
    QString detail;
    void SetUp() override
    {
        NoticeFixture::SetUp();
        // Building: arrears 200 with 10, first instalment 500 with 10,
        // second 500; sanitation 30 + 90 under its decision.
        detail = home.file("SomDetail.dbf");
        data::CreateSummonsDetailTable(detail);
        // After the summons id and the taxpayer come group, due day, arrears, current, increases
        // and supporting document. The summons id is 0 because it is only known once the summons
        // is inserted.
        const QVector<SummonsLineRow> lines = {
            {0, ana, "Impozit pe cladiri", dayNumber(QDate(2021, 12, 31)), 200, 0, 10, ""},
            {0, ana, "Impozit pe cladiri", dayNumber(QDate(2022, 3, 31)), 0, 500, 10, ""},
            {0, ana, "Impozit pe cladiri", dayNumber(QDate(2022, 9, 30)), 0, 500, 0, ""},
            {0, ana, "Salubrizare", dayNumber(QDate(2022, 1, 1)), 30, 90, 0, "HCL 5"},
        };
        records::append(detail, lines);
    }
    // Reads the stored record by id; first() needs the row to exist, which holds as long as the
    // taxpayer has been added.
    records::TaxpayerRecord anaRow()
    {
        return records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>(), "IDGOS=?",
                                                        {db::Value::fromNumber(double(ana))})
            .first();
    }
    // The document as LibreOffice reads it: its non-empty lines (cells) trimmed,
    // joined by "|"; an empty cell drops out.
    QString asText(const QString &rtf)
    {
        const QStringList out = testsupport::convertOnce({rtf}, "txt", home.file("txt"));
        EXPECT_EQ(out.size(), 1);
        // EXPECT_EQ does not stop the test, so this return keeps first() from being called on an
        // empty list.
        if (out.isEmpty()) return {};
        QFile f(out.first());
        f.open(QIODevice::ReadOnly);
        QStringList lines;
        for (QString l : QString::fromUtf8(f.readAll()).split('\n')) {
            l.remove('\r');
            // Drops a byte order mark, which would otherwise stick to the first cell.
            l.remove(QChar(0xFEFF));
            if (!l.trimmed().isEmpty()) lines << l.trimmed();
        }
        return lines.join('|');
    }
    // The raw RTF source, one character per byte, for counting control sequences that the
    // conversion to text would lose.
    static QString rtfText(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }
    // Finds a placeholder that was not filled in: capitals with optional digits in square
    // brackets, such as [ABC12].
    static bool keyLeft(const QString &text) { return text.contains(QRegularExpression("\\[[A-Z]+[0-9]*\\]")); }
};

TEST_F(Summons, ASummonsWithItsLinesCountersAndDocument)
{
    // Sets the counter to the number about to be used; inserting summons 7 must move it to 8.
    core::Settings::SetCounterValue("Ioana", "NRSOM", "7");
    const qint64 id = enforcement::InsertSummons(anaRow(), 7, QDate(2022, 5, 16), 1340, detail);
    EXPECT_EQ(core::Settings::ReadSetting("Ioana", "NRSOM").toStdString(), "8");
    // A new summons starts unconfirmed and not annulled: day 0, no type and "NU". Name, code and
    // address are copied from the taxpayer row.
    EXPECT_EQ(dbfRows("Somatii.dbf", {"IDSOM", "IDGOS", "NR", "DINDATA", "SUMA", "DATACONF", "TIPCONF", "ANULAT", "OBS",
                                      "ROL", "NUMEP", "CNP", "STRADA", "ADRESA", "TIP", "OPERAT"}),
              QStringList({QString("%1|%2|7|16.05.2022|1340|0||NU||3|Ana Pop|2900101123456|Morii|nr. 4|FIZICA|Ioana")
                               .arg(id)
                               .arg(ana)}));
    // The detail lines are copied under the new summons id in place of their 0. Days are stored as
    // numbers, 44561 being 31.12.2021.
    EXPECT_EQ(dbfRows("SomDet.dbf", {"IDSOM", "GRUPA", "TERMEN", "RAMASITA", "CURENT", "ACCESORII", "DOCJUS"}),
              QStringList({QString("%1|Impozit pe cladiri|44561|200|0|10|").arg(id),
                           QString("%1|Impozit pe cladiri|44651|0|500|10|").arg(id),
                           QString("%1|Impozit pe cladiri|44834|0|500|0|").arg(id),
                           QString("%1|Salubrizare|44562|30|90|0|HCL 5").arg(id)}));

    QString rtf;
    ASSERT_TRUE(enforcement::MakeSummonsTitle(TFInstiintari::instance(), id, &rtf));
    EXPECT_EQ(QFileInfo(rtf).fileName().toStdString(), "SomTit0.rtf");
    EXPECT_EQ(opened.opened().size(), 1);
    // Four lines and two groups are filled, which leaves 16 lines of six cells and 10 groups of
    // five: 96 + 50 = 146 dashes.
    EXPECT_EQ(rtfText(rtf).count("{\\f0\\fs18   -}"), 6 * 16 + 5 * 10); // the shipped 20 lines, 12 groups
    const QString text = asText(rtf);
    EXPECT_FALSE(keyLeft(text)) << text.toStdString();
    // Lines: group, document, account, debit, increases, total.
    EXPECT_TRUE(text.contains("1|Impozit pe cladiri|07.02.01.01|200|10|210|")) << text.toStdString();
    // Debit is arrears plus current, here 0 + 500, and the total adds the increases. The building
    // tax has no supporting document, so that cell is empty and drops out of the text.
    EXPECT_TRUE(text.contains("2|Impozit pe cladiri|07.02.01.01|500|10|510|"));
    EXPECT_TRUE(text.contains("3|Impozit pe cladiri|07.02.01.01|500|0|500|"));
    EXPECT_TRUE(text.contains("4|Salubrizare|HCL 5|36.02.06|120|0|120|"));
    // The 6 at the end is the number of the next row, which shows that row 5 has exactly six
    // dashes.
    EXPECT_TRUE(text.contains("5|-|-|-|-|-|-|6|"));
    EXPECT_TRUE(text.contains("20|-|-|-|-|-|-|"));
    // Groups: arrears, current, increases, total.
    EXPECT_TRUE(text.contains("1|Impozit pe cladiri|200|1000|20|1220|"));
    // Groups add up their lines: the building tax has 200 arrears, 500 + 500 current and 10 + 10
    // increases, 1220 in all.
    EXPECT_TRUE(text.contains("2|Salubrizare|30|90|0|120|"));
    EXPECT_TRUE(text.contains("3|-|-|-|-|-|"));
    // The column totals: 200 + 30 = 230, 200 + 1000 + 120 = 1320 without increases, and 1340 with
    // the 20.
    for (const char *v : {"1340", "1320", "230", "1090", "ANA POP", "2900101123456", "str.Morii nr. 4", "Vale"})
        EXPECT_TRUE(text.contains(v, Qt::CaseInsensitive)) << v;

    // Deleting it removes both in one go; NRSOM stays.
    enforcement::DeleteSummons(id);
    EXPECT_EQ(count("Somatii.dbf"), 0);
    EXPECT_EQ(count("SomDet.dbf"), 0);
    // A number once used is not handed out again after the summons is deleted.
    EXPECT_EQ(core::Settings::ReadSetting("Ioana", "NRSOM").toStdString(), "8");
}

TEST_F(Summons, AFailureBetweenTheTwoInsertsLeavesNothing)
{
    // Without this table the lines cannot be stored, so the summons row has to be undone as well;
    // otherwise a summons without lines would remain.
    QFile::remove(core::dataFile("SomDet.dbf"));
    EXPECT_ANY_THROW(enforcement::InsertSummons(anaRow(), 7, QDate(2022, 5, 16), 1340, detail));
    EXPECT_EQ(count("Somatii.dbf"), 0);
}

// A summons blocks when it is confirmed and not annulled. The second case changes only the
// annulment and the third only the confirmation, so each condition is shown to matter by itself.
TEST_F(Summons, OnlyAConfirmedLiveSummonsBlocks)
{
    struct Case {
        qint64 confirmed;
        const char *annulled;
        bool blocks;
    };
    const Case cases[] = {{44700, "NU", true}, {44700, "DA", false}, {0, "NU", false}};
    for (const Case &c : cases) {
        // Empties the table so that a row from the previous case cannot block in this one.
        exec("DELETE FROM " + path("Somatii.dbf"));
        records::SummonsRow s;
        s.id = 99;
        s.taxpayerId = ana;
        s.number = 3;
        s.date = QDate(2022, 2, 1);
        s.confirmedDay = c.confirmed;
        s.annulled = c.annulled;
        records::insert(core::dataFile<records::SummonsRow>(), s);
        EXPECT_EQ(enforcement::BlockingSummons(ana).has_value(), c.blocks) << c.confirmed << c.annulled;
    }
}

TEST_F(Summons, NoFreeNameOrNoTemplateWritesNothing)
{
    const qint64 id = enforcement::InsertSummons(anaRow(), 7, QDate(2022, 5, 16), 1340, detail);
    const QString program = core::folders().program;
    // Takes all hundred names, 0 to 99. Each gets an existing file and the lock file LibreOffice
    // keeps beside a document it has open.
    for (int n = 0; n <= 99; ++n) {
        const QString name = QString("SomTit%1.rtf").arg(n);
        QFile f(program + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write("earlier");
        f.close();
        QFile lock(program + "/.~lock." + name + "#");
        lock.open(QIODevice::WriteOnly);
    }
    EXPECT_FALSE(enforcement::MakeSummonsTitle(TFInstiintari::instance(), id));
    EXPECT_TRUE(boxes.last().text.startsWith("Nu mai este liber nici un nume SomTit<n>.rtf"))
        << boxes.last().text.toStdString();
    QFile f0(program + "/SomTit0.rtf");
    f0.open(QIODevice::ReadOnly);
    // The first name would be the natural one to fall back on, so its content is checked to be
    // untouched.
    EXPECT_EQ(f0.readAll(), QByteArray("earlier"));
    EXPECT_TRUE(opened.opened().isEmpty());

    // The hundred names are still taken, yet the message now has to name the missing template.
    QFile::remove(core::dataFile("Titlu.rtf"));
    EXPECT_FALSE(enforcement::MakeSummonsTitle(TFInstiintari::instance(), id));
    EXPECT_TRUE(boxes.last().text.contains("Titlu.rtf")) << boxes.last().text.toStdString();
}

TEST_F(Summons, AGarnishmentCitesTheTitleWithItsOwnDate)
{
    enftest::FakePaymentWindow window(ana, QDate(2022, 5, 15));
    // Number and date of the title cited, then the kind, name and seat of the third party. The
    // quotes and the apostrophe must come through both the table and the document.
    enforcement::GarnishmentTitle t{33, QDate(2022, 5, 2), "BANCA", "SC \"ALFA\" SRL", "Str. O'Neil 3"};
    QString rtf;
    const qint64 id = enforcement::AddGarnishment(TFInstiintari::instance(), window, detail, 1340, t, &rtf);
    // A recorded garnishment returns its id; 0 means nothing was recorded, as the test without a
    // template expects.
    ASSERT_GT(id, 0);
    EXPECT_EQ(QFileInfo(rtf).fileName().toStdString(), "Pop0.rtf");
    EXPECT_EQ(
        dbfRows("Popriri.dbf", {"IDPOP", "IDGOS", "NRTITLU", "DINDATA", "TIP", "TERT", "SEDIU", "SUMA", "OPERAT"}),
        QStringList({QString("%1|%2|33|02.05.2022|BANCA|SC \"ALFA\" SRL|Str. O'Neil 3|1340|Ioana").arg(id).arg(ana)}));
    // Adding a garnishment also leaves one entry in the activity log under the taxpayer's roll.
    EXPECT_EQ(dump("Log.dbf", "ROL,ACTIUNE", "", "ROL"), QStringList({"ROL=3|ACTIUNE=Adaugare Poprire"}));
    const QString text = asText(rtf);
    EXPECT_FALSE(keyLeft(text)) << text.toStdString();
    EXPECT_TRUE(text.contains("1|Impozit pe cladiri|07.02.01.01|200|10|210|")) << text.toStdString();
    EXPECT_TRUE(text.contains("4|Salubrizare|HCL 5|36.02.06|120|0|120|"));
    EXPECT_TRUE(text.contains("5|-|-|-|-|-|-|6|"));
    // One line per group and account, the title cited with 02.05.2022.
    EXPECT_TRUE(text.contains("1|Impozit pe cladiri|33/02.05.2022|1220|07.02.01.01|"));
    // The two amounts, 1220 and 120, make up the 1340 of the garnishment.
    EXPECT_TRUE(text.contains("2|Salubrizare|33/02.05.2022|120|36.02.06|"));
    EXPECT_TRUE(text.contains("3|-|-|-|-|"));
    // Neither of these other dates may appear after a slash, where the title's own date belongs.
    EXPECT_FALSE(text.contains("/16.05.2022") || text.contains("/10.03.2022"));
    for (const char *v : {"1340", "1320", "SC \"ALFA\" SRL", "O'Neil 3"})
        EXPECT_TRUE(text.contains(v, Qt::CaseInsensitive)) << v;

    // The second argument is the roll, the same 3 that the log entry carries.
    enforcement::DeleteGarnishment(id, "3");
    EXPECT_EQ(count("Popriri.dbf"), 0);
}

TEST_F(Summons, AGarnishmentWithoutItsTemplateIsNotRecorded)
{
    // A garnishment of the kind ANGAJATOR needs this template. Its absence must be noticed before
    // anything is kept, so the result is 0, the table stays empty and no document is opened.
    QFile::remove(core::dataFile("PopAngaj2.rtf"));
    enftest::FakePaymentWindow window(ana, QDate(2022, 5, 15));
    enforcement::GarnishmentTitle t{33, QDate(2022, 5, 2), "ANGAJATOR", "SC BETA SRL", "Vale"};
    EXPECT_EQ(enforcement::AddGarnishment(TFInstiintari::instance(), window, detail, 1340, t), 0);
    EXPECT_TRUE(boxes.last().text.contains("PopAngaj2.rtf"));
    EXPECT_EQ(count("Popriri.dbf"), 0);
    EXPECT_TRUE(opened.opened().isEmpty());
}

} // namespace
