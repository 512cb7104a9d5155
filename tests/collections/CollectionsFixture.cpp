// Scratch data folder for the collection tests.
#include "CollectionsFixture.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "support/TableRows.h"
#include "support/datafolder/MoneyRows.h"
#include <QFileInfo>

namespace coltest {

// Gives each test a data folder with its tables, accounts and a cashier, then fills it through SQL
// text or testsupport::appendRow and reads it back through a separate python process. The add
// helpers hang their rows on the IDGOS that addTaxpayer returned, so the taxpayer comes first. One
// counter, m_nextId, numbers the rows of all of them, so an id in one table never equals an id in
// another. The engine, settings and session belong to the whole process, which is why the
// destructor puts them back.
CollectionsFixture::CollectionsFixture()
{
    core::initFolders();
    // The engine outlives a single test, so tables still open from an earlier folder are closed
    // before this one's are made.
    db::Engine::global().closeAll();
    for (const data::TableLayout &t : data::dataFolderTables()) data::createIfMissing(core::folders().data, t.fileName);
    // TaxKindNames[1] gets no account here, although landAndBuilding and landWithCreditAndFee add
    // balances on it.
    core::ClassificationCodes::Add(core::TaxKindNames[0], QStringLiteral("21.07.02.01"), QStringLiteral("21.07.02.02"));
    core::ClassificationCodes::Add(core::TaxKindNames[3], QStringLiteral("21.16.02.02"), QStringLiteral("21.16.02.02"));
    core::ClassificationCodes::Add(QStringLiteral("Taxa salubrizare"), QStringLiteral("21.36.50"),
                                   QStringLiteral("21.36.50"));
    core::AdminSettings::instance().resetToDefaults();
    // A reference, so the assignments below change the session's own record. The settings section
    // further down repeats this Name.
    core::TUserRecord &u = core::Session::CurrentUser();
    u.Name = QStringLiteral("CASIER");
    u.IdCard = QStringLiteral("BV 123456");
    u.Rank = core::RankCashier;
    core::Settings::WriteSetting(QStringLiteral("CASIER"), QStringLiteral("SERIA"), QStringLiteral("BV"));
    core::Settings::WriteSetting(QStringLiteral("CASIER"), QStringLiteral("CHIT"), QStringLiteral("58"));
}

// The body runs before the member `home` is destroyed, so the tables are closed while their folder
// still exists.
CollectionsFixture::~CollectionsFixture()
{
    db::Engine::global().closeAll();
    core::AdminSettings::instance().resetToDefaults();
    core::Session::CurrentUser() = {};
}

// The result is a quoted SQL literal, to be placed in a statement without further quote marks.
// Code that opens the file itself needs the plain path of core::dataFile.
QString CollectionsFixture::dataPath(const QString &file) { return db::quote(core::dataFile(file)); }

void CollectionsFixture::exec(const QString &sql) { testsupport::exec(sql); }

// Each entry is cut at its first '=': "COL=12" gives column COL and value 12. Values enter the SQL
// as written, so a text value must bring its own quote marks, and the list needs at least one
// entry.
void CollectionsFixture::setPage(qint64 idgos, const char *file, const QStringList &values)
{
    QStringList columns, numbers;
    for (const QString &v : values) {
        columns << v.section('=', 0, 0);
        numbers << v.section('=', 1);
    }
    exec(QStringLiteral("DELETE FROM %1 WHERE IDGOS=%2").arg(dataPath(file)).arg(idgos));
    exec(QStringLiteral("INSERT INTO %1 (IDGOS, %2) VALUES (%3, %4)")
             .arg(dataPath(file), columns.join(QStringLiteral(", ")))
             .arg(idgos)
             .arg(numbers.join(QStringLiteral(", "))));
}

// Returns text, so a test compares with "58", not 58.
QString CollectionsFixture::counter(const QString &section, const QString &key)
{
    return core::Settings::ReadSetting(section, key);
}

// ROL is the id times ten, so taxpayer 1 has '10'. addBalance and addFee work out the same ROL
// from the IDGOS, so the factor must change in all three.
qint64 CollectionsFixture::addTaxpayer(const QString &name, const QString &tip, const QString &notax)
{
    const qint64 id = m_nextId++;
    exec(QStringLiteral("INSERT INTO %1 (IDGOS, SATUL, ROL, NUMEP, CNP, STRADA, ADRESA, TIP, NOTAX) VALUES "
                        "(%2, 'BELCUTA', '%3', %4, '1800101123456', 'Morii', 'nr. 5', '%5', '%6')")
             .arg(dataPath("Gospodar.dbf"))
             .arg(id)
             .arg(id * 10)
             .arg(db::quote(name), tip, notax));
    return id;
}

qint64 CollectionsFixture::addBalance(qint64 idgos, const QString &group, qint64 suma, qint64 rest, qint64 reduc,
                                      qint64 dator, qint64 depoz, qint64 major, qint64 scutire)
{
    const qint64 id = m_nextId++;
    // DATORI, DEPOZI and MAJORI start equal to DATOR, DEPOZ and MAJOR. SUMA and REST are passed
    // separately, so a partly paid balance can be set up.
    testsupport::appendRow<records::BalanceRow>(core::dataFile<records::BalanceRow>(), idgos, group,
                                                {{"IDRES", id},
                                                 {"SATUL", "BELCUTA"},
                                                 {"ROL", QString::number(idgos * 10)},
                                                 {"SUMA", suma},
                                                 {"REST", rest},
                                                 {"REDUC", reduc},
                                                 {"SCUTIRE", scutire},
                                                 {"DATOR", dator},
                                                 {"DEPOZ", depoz},
                                                 {"MAJOR", major},
                                                 {"DATORI", dator},
                                                 {"DEPOZI", depoz},
                                                 {"MAJORI", major},
                                                 {"TIP", "M"}});
    return id;
}

qint64 CollectionsFixture::addFee(qint64 idgos, const QString &group, const QString &docjus, qint64 suma, qint64 rest,
                                  qint64 reduc)
{
    const qint64 id = m_nextId++;
    // SUMA2 and RESTINI start as copies of SUMA and REST, so the collected part, SUMA2 − SUMA +
    // RESTINI − REST, begins at 0. With 60 collected of 100, SUMA is 40 and SUMA2 still 100.
    testsupport::appendRow<records::DebtRow>(core::dataFile<records::DebtRow>(), idgos, group,
                                             {{"IDDAT", id},
                                              {"DINDATA", QDate(2022, 1, 15)},
                                              {"SATUL", "BELCUTA"},
                                              {"ROL", QString::number(idgos * 10)},
                                              {"DENUM", group},
                                              {"DOCJUS", docjus},
                                              {"NR", 7},
                                              {"SUMA", suma},
                                              {"REST", rest},
                                              {"REDUC", reduc},
                                              {"UM", "buc"},
                                              {"CANT", 1},
                                              {"REDUCP", 0},
                                              {"SCUTIT", 0},
                                              {"TIP", "M"},
                                              {"SUMA2", suma},
                                              {"RESTINI", rest}});
    return id;
}

// Owed: 107 − 10 = 97 and 130 − 13 = 117, together 214.
qint64 CollectionsFixture::landAndBuilding()
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, core::TaxKindNames[1], 107, 107, 10, 0, 0, 0);
    addBalance(id, core::TaxKindNames[0], 130, 130, 13, 0, 0, 0);
    return id;
}

// The land tax less its bonus is 172 − 17 = 155, so the credit of 160 leaves 5 over, and 125 − 5 =
// 120 is owed.
qint64 CollectionsFixture::landWithCreditAndFee()
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, core::TaxKindNames[1], 172, 172, 17, 0, 160, 0);
    addFee(id, BonusFee, QStringLiteral("Decizia 1"), 125, 0);
    return id;
}

qint64 CollectionsFixture::addDebit(qint64 idgos, const QString &group, const QString &docjus, const QString &categ,
                                    qint64 sumac, const QDate &pendata)
{
    const qint64 id = m_nextId++;
    // SUMAINI keeps the first amount and SUMAC what is still owed; equal here, they mean nothing
    // is collected yet. `pendata` fills both dates.
    testsupport::appendRow<records::DebitRow>(core::dataFile<records::DebitRow>(), idgos, group,
                                              {{"IDDEB", id},
                                               {"DOCJUS", docjus},
                                               {"NR", 3},
                                               {"CATEG", categ},
                                               {"DENUM", "Cladire"},
                                               {"DINDATA", pendata},
                                               {"PENDATA", pendata},
                                               {"FISIER", "PAG2"},
                                               {"SUMAINI", sumac},
                                               {"SUMAC", sumac}});
    return id;
}

QStringList CollectionsFixture::dbfRows(const QString &file, const QString &columns)
{
    // The reader is another process, so this one lets go of its tables first.
    db::Engine::global().closeAll();
    // Deleted rows are skipped, text loses its trailing padding, whole floats print as integers
    // (40.0 as 40) and dates as 10.03.2022. An empty value prints as None. Columns are looked up
    // in lower case but labelled as the caller spelled them, and the list takes no spaces after
    // its commas. Writing bytes keeps the output UTF-8 whatever the console's encoding.
    const QString script = QStringLiteral(
        "import sys, dbf\n"
        "t = dbf.Table(sys.argv[1], codepage='cp1250')\n"
        "t.open(dbf.READ_ONLY)\n"
        "cols = sys.argv[2].split(',')\n"
        "for r in t:\n"
        "    if dbf.is_deleted(r): continue\n"
        "    out = []\n"
        "    for c in cols:\n"
        "        v = r[c.lower()]\n"
        "        if isinstance(v, str): v = v.rstrip()\n"
        "        elif isinstance(v, float) and v == int(v): v = int(v)\n"
        "        elif v is not None and hasattr(v, 'strftime'): v = v.strftime('%d.%m.%Y')\n"
        "        out.append('%s=%s' % (c, v))\n"
        "    sys.stdout.buffer.write(('|'.join(out) + '\\n').encode('utf-8'))\n");
    const QString path = QFileInfo(file).isAbsolute() ? file : core::dataFile(file);
    const testsupport::ProcessResult r = testsupport::runPython(script, {path, columns});
    // A failed script marks the test failed but does not stop it; the caller still gets whatever
    // rows were printed.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Every row ends in a newline, so without SkipEmptyParts the list would end with an empty row.
    QStringList out = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    return out;
}

} // namespace coltest
