// The benchmarks' town, written row by row through the table storage.
#include "support/Town.h"
#include "support/BenchSupport.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/AutoDet.h"
#include "platform/db/Engine.h"
#include "platform/db/Value.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <functional>
#include <random>

namespace bench {
namespace {

using db::Value;

// One table being filled: a row of nulls set column by column, then appended;
// the rows are written in blocks, each with one write.
class Filler {
public:
    Filler(const QString &folder, const QString &file)
    {
        const data::TableLayout *l = data::layout(file);
        const QString path = QDir(folder).filePath(l->fileName);
        QFile::remove(path);
        data::createTable(*l, path);
        db::Engine::global().closeAll(); // the engine keeps what it created open
        m_table = db::DbfTable::open(path, db::OpenMode::Exclusive);
        m_row.resize(m_table->fields().size());
        m_table->beginWrite();
    }
    ~Filler()
    {
        flush();
        m_table->commitWrite();
    }
    int col(const char *name) const { return m_table->fieldIndex(QLatin1String(name)); }
    Filler &num(int c, double v)
    {
        m_row[c] = Value::fromNumber(v);
        return *this;
    }
    Filler &text(int c, const QString &v)
    {
        m_row[c] = Value::fromText(v);
        return *this;
    }
    Filler &date(int c, const QDate &d)
    {
        m_row[c] = Value::fromDate(d);
        return *this;
    }
    void append()
    {
        m_rows.append(m_row);
        m_row.fill(Value::null());
        if (m_rows.size() >= 20000) flush();
    }
    void flush()
    {
        m_table->appendAll(m_rows);
        m_rows.clear();
    }
    db::DbfTable &table() { return *m_table; }

private:
    std::unique_ptr<db::DbfTable> m_table;
    QVector<Value> m_row;
    QVector<QVector<Value>> m_rows;
};

const char *const Villages[] = {"BIRLOVA", "VALEA MARE", "DEALU", "POIENI"};
const char *const Surnames[] = {"POPESCU", "IONESCU", "POPA", "RADU", "STAN", "DUMITRU", "GHEORGHE", "MATEI"};
const char *const Given[] = {"ION", "MARIA", "VASILE", "ELENA", "GHEORGHE", "ANA", "NICOLAE", "IOANA"};
const char *const Groups[] = {"Impozit pe cladiri", "Impozit pe teren intravilan", "Impozit pe teren extravilan",
                              "Impozit pe mijloace de transport"};
const char *const Lines[] = {"Cladire locuinta", "Curti constructii", "Teren arabil",
                             "Autoturism",       "Taxa salubritate",  "Iluminat"};

// In-year debits of one taxpayer in four: purchases and fees with their
// increases running from the month of the debit, and sales.
void addInYearDebits(const QString &dataFolder, const TownSize &size, std::mt19937 &rng)
{
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    Filler d(dataFolder, "Debit.dbf");
    const int id = d.col("IDDEB"), gos = d.col("IDGOS"), grupa = d.col("GRUPA"), doc = d.col("DOCJUS"),
              nr = d.col("NR"), categ = d.col("CATEG"), denum = d.col("DENUM"), din = d.col("DINDATA"),
              pen = d.col("PENDATA"), fis = d.col("FISIER"), ini = d.col("SUMAINI"), rest = d.col("SUMAC");
    const char *const kinds[] = {"Cumparare", "Vanzare", "Taxa", "Majorare"};
    int next = 1;
    for (int i = 4; i <= size.taxpayers; i += 4)
        for (int k = 0; k < size.inYearDebitsPerTaxpayer; ++k) {
            const char *kind = kinds[pick(4)];
            const int amount = (1 + pick(400)) * (QLatin1String(kind) == QLatin1String("Vanzare") ? -1 : 1);
            const QDate on(2022, 1 + pick(10), 1 + pick(28));
            d.num(id, next)
                .num(gos, i)
                .text(grupa, QLatin1String(Groups[pick(4)]))
                .text(doc, QStringLiteral("Contract %1").arg(next))
                .num(nr, next)
                .text(categ, QLatin1String(kind))
                .text(denum, QLatin1String(Lines[pick(6)]))
                .date(din, on)
                .date(pen, QDate(on.year(), on.month(), 1))
                .text(fis, "PAG2")
                .num(ini, amount)
                .num(rest, amount)
                .append();
            ++next;
        }
}

// The budget accounts of the four main groups and the fees.
void addAccounts(const QString &dataFolder, bool fines)
{
    Filler c(dataFolder, "CODCL.dbf");
    int id = 1;
    for (const char *g : Groups)
        c.num(0, id++).text(1, QLatin1String(g)).text(2, "21.07.02.01").text(3, "21.07.02.02").text(4, "I").append();
    for (const char *g : {"Taxa salubritate", "Iluminat"})
        c.num(0, id++).text(1, QLatin1String(g)).text(2, "21.36.50").text(3, "21.36.50").text(4, "T").append();
    if (fines) c.num(0, id++).text(1, "Amenzi").text(2, "21.35.01").text(3, "21.35.01").text(4, "T").append();
}

// The registers' lines, from a generator of their own so that the other
// tables stay as they were: per taxpayer a "PSI" and a "Paza" line of the
// year, every fifth also carried ones; every tenth a fine (half of them
// paid within 48 hours); two manual lines on slips 1..40 (debits, every
// fourth a reduction).
void enforcementDebtLines(Filler &d, int &next, int n, const std::function<QString(int)> &village,
                          const std::function<QString(int)> &roll)
{
    std::mt19937 rng(26);
    auto pick = [&](int m) { return int(rng() % unsigned(m)); };
    const int id = d.col("IDDAT"), gos = d.col("IDGOS"), din = d.col("DINDATA"), sat = d.col("SATUL"),
              rol = d.col("ROL"), grupa = d.col("GRUPA"), denum = d.col("DENUM"), docjus = d.col("DOCJUS"),
              nr = d.col("NR"), suma = d.col("SUMA"), rest = d.col("REST"), reduc = d.col("REDUC"), tip = d.col("TIP"),
              suma2 = d.col("SUMA2"), restini = d.col("RESTINI");
    auto line = [&](int i, const char *group, const QDate &day, int s2, int ri) -> Filler & {
        return d.num(id, next++)
            .num(gos, i)
            .date(din, day)
            .text(sat, village(i))
            .text(rol, roll(i))
            .text(grupa, QLatin1String(group))
            .text(denum, QLatin1String(group))
            .num(suma2, s2)
            .num(restini, ri)
            .num(suma, s2)
            .num(rest, ri)
            .text(tip, "M");
    };
    for (int i = 1; i <= n; ++i) {
        line(i, "PSI", QDate(2022, 1, 1), 20 + pick(30), pick(3) ? 0 : pick(50)).append();
        line(i, "Paza", QDate(2022, 1, 1), 30 + pick(30), pick(3) ? 0 : pick(50)).append();
        if (i % 5 == 0) {
            line(i, "PSI", QDate(2020 + pick(2), 1, 1), pick(40), pick(40)).append();
            line(i, "paza", QDate(2020 + pick(2), 1, 1), pick(40), pick(40)).append();
        }
        if (i % 10 == 0) {
            const int amount = 100 * (1 + pick(20));
            line(i, "Amenzi", QDate(2022, 1 + pick(12), 1 + pick(28)), amount, 0)
                .text(docjus, QStringLiteral("PV %1%2").arg(i).arg(pick(2) ? " achitat in 48 h" : ""))
                .num(nr, i)
                .num(suma, pick(2) ? 0 : amount)
                .append();
        }
        for (int k = 0; k < 2; ++k) {
            const bool reduction = pick(4) == 0;
            const int amount = 10 + pick(500);
            line(i, Groups[pick(4)], QDate(2022, 1 + pick(12), 1 + pick(28)), reduction ? 0 : amount, 0)
                .num(nr, 1 + pick(40))
                .num(reduc, reduction ? amount : 0)
                .append();
        }
    }
}

void enforcementExemptions(const QString &dataFolder, int n)
{
    std::mt19937 rng(27);
    auto pick = [&](int m) { return int(rng() % unsigned(m)); };
    Filler v(dataFolder, "ScVeterani.dbf");
    const int gos = v.col("IDGOS"), clad = v.col("SCCLAD"), cc = v.col("SCCC"), ti = v.col("SCTI"), te = v.col("SCTE"),
              autos = v.col("SCAUTO");
    for (int i = 10; i <= n; i += 10)
        v.num(gos, i)
            .num(clad, pick(200))
            .num(cc, pick(50))
            .num(ti, pick(50))
            .num(te, pick(50))
            .num(autos, pick(300))
            .append();
}

// The data of the enforcement lists, from a random stream of its own so that
// the rest of the town stays as it was.
void addListData(const QString &dataFolder, const TownSize &size)
{
    std::mt19937 rng(2125);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    db::Engine::global().closeAll();
    {
        auto a = db::DbfTable::open(QDir(dataFolder).filePath("AutoDet.dbf"), db::OpenMode::Exclusive);
        const int in = a->fieldIndex("DataIn"), out = a->fieldIndex("DataOut");
        a->beginWrite();
        for (int r = 0; r < a->recordCount(); ++r) {
            a->update(r, in, Value::fromNumber(40000 + pick(4000)));
            a->update(r, out, Value::fromNumber(pick(5) ? 0 : 44000 + pick(500)));
        }
        a->commitWrite();
    }
    {
        auto b = db::DbfTable::open(QDir(dataFolder).filePath("Pag2.dbf"), db::OpenMode::Exclusive);
        const int eval = b->fieldIndex("DATAEVAL");
        b->beginWrite();
        for (int r = 0; r < b->recordCount(); ++r)
            b->update(r, eval, Value::fromDate(QDate(2005 + pick(17), 1 + pick(12), 1)));
        b->commitWrite();
    }
    {
        const QString path = QDir(dataFolder).filePath("Debit.dbf");
        if (!QFile::exists(path)) Filler(dataFolder, "Debit.dbf");
        db::Engine::global().closeAll();
        auto d = db::DbfTable::open(path, db::OpenMode::Exclusive);
        const char *const land[] = {"Teren arabil", "Vie pe rod", "Pasuni - fanete",
                                    "Padure",       "Livada",     "Curti-constructii"};
        QVector<Value> row(d->fields().size());
        auto set = [&](const char *c, const Value &v) { row[d->fieldIndex(QLatin1String(c))] = v; };
        QVector<QVector<Value>> rows;
        int next = 1000000;
        for (int i = 10; i <= size.taxpayers; i += 10) {
            row.fill(Value::null());
            const QDate on(2022, 1 + pick(10), 1 + pick(28));
            set("IDDEB", Value::fromNumber(next));
            set("IDGOS", Value::fromNumber(i));
            set("GRUPA", Value::fromText(pick(2) ? "Impozit pe teren intravilan" : "Impozit pe teren extravilan"));
            set("DOCJUS", Value::fromText(QStringLiteral("Contract %1").arg(next)));
            set("NR", Value::fromNumber(next++));
            set("CATEG", Value::fromText(pick(2) ? "Cumparare" : "Vanzare"));
            set("DENUM", Value::fromText(QLatin1String(land[pick(6)])));
            set("DINDATA", Value::fromDate(on));
            set("VAL1", Value::fromText(QString::number(pick(50000) / 10000.0)));
            rows.append(row);
        }
        d->appendAll(rows);
    }
    {
        Filler v(dataFolder, "ScVeterani.dbf");
        for (int i = 20, id = 1; i <= size.taxpayers; i += 20, ++id)
            v.num(0, id)
                .num(1, i)
                .num(2, pick(500))
                .num(3, pick(50))
                .num(4, pick(50))
                .num(5, pick(200))
                .num(6, pick(50))
                .append();
    }
    for (const char *file : {"Instiintari.dbf", "Somatii.dbf"}) {
        Filler t(dataFolder, file);
        const int id = 0, gos = t.col("IDGOS"), nr = t.col("NR"), din = t.col("DINDATA"), rol = t.col("ROL"),
                  nume = t.col("NUMEP"), adr = t.col("ADRESA"), op = t.col("OPERAT");
        for (int i = 4, k = 1; i <= size.taxpayers; i += 4, ++k)
            t.num(id, k)
                .num(gos, i)
                .num(nr, k)
                .date(din, QDate(2022, 1 + pick(12), 1 + pick(28)))
                .text(rol, QString::number(1000 + i))
                .text(nume, QStringLiteral("CONTRIBUABIL %1").arg(i))
                .text(adr, QStringLiteral("Nr. %1").arg(pick(200)))
                .text(op, "CASIER1")
                .append();
    }
}

} // namespace

void makeTown(const QString &dataFolder, const TownSize &size)
{
    const testsupport::MoneyFixtureScope fixture; // the money rows, past their store
    QDir().mkpath(dataFolder);
    std::mt19937 rng(2022);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const int n = size.taxpayers;
    auto village = [&](int id) { return QString::fromLatin1(Villages[id % 4]); };
    auto roll = [&](int id) { return QString::number(1000 + id); };
    auto name = [&](int id) {
        return QStringLiteral("%1 %2").arg(QLatin1String(Surnames[id % 8]), QLatin1String(Given[(id / 8) % 8]));
    };

    {
        Filler z(dataFolder, "DefZone.dbf");
        for (int i = 0; i < 4; ++i)
            z.num(0, i + 1).text(1, QLatin1String(Villages[i])).text(2, QString(QChar('A' + i))).text(3, "IV").append();
    }
    {
        Filler g(dataFolder, "Gospodar.dbf");
        const int id = g.col("IDGOS"), sat = g.col("SATUL"), rol = g.col("ROL"), nume = g.col("NUMEP"),
                  cnp = g.col("CNP"), str = g.col("STRADA"), adr = g.col("ADRESA"), tip = g.col("TIP"),
                  pers = g.col("NRPERS"), notax = g.col("NOTAX");
        for (int i = 1; i <= n; ++i)
            g.num(id, i)
                .text(sat, village(i))
                .text(rol, roll(i))
                .text(nume, name(i))
                .text(cnp, QString::number(1500101000000LL + qint64(i) * 7919 % 899999999999LL))
                .text(str, QStringLiteral("Str. %1").arg(QLatin1String(Surnames[pick(8)])))
                .text(adr, QStringLiteral("Nr. %1").arg(1 + pick(200)))
                .text(tip, pick(20) ? "FIZICA" : "JURIDICA")
                .num(pers, 1 + pick(5))
                .text(notax, "NU")
                .append();
    }
    // One row per taxpayer in each declaration page, mostly zero.
    for (const char *page : {"Pag1.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf", "Pag7.dbf", "Pag8.dbf"}) {
        Filler p(dataFolder, page);
        const int cols = p.table().fields().size();
        for (int i = 1; i <= n; ++i) {
            p.num(0, i);
            for (int c = 1; c < cols; ++c) {
                const bool decimals = p.table().fields()[c].decimals > 0;
                p.num(c, pick(8) ? 0 : decimals ? pick(50000) / 10000.0 : pick(5));
            }
            p.append();
        }
    }
    {
        Filler b(dataFolder, "Pag2.dbf");
        const int gos = b.col("IDGOS"), id = b.col("IDCLAD"), man = b.col("IDMANUAL"), tipc = b.col("TIPC"),
                  dest = b.col("DESTINATIE"), zona = b.col("ZONA"), rang = b.col("RANG"), supr = b.col("SUPRAFD"),
                  anul = b.col("ANUL"), mat = b.col("CODMAT"), in = b.col("DATAIN"), dob = b.col("DATADOB"),
                  valn = b.col("VALOAREN");
        for (int i = 1; i <= n * 9 / 10; ++i)
            b.num(gos, pick(n) + 1)
                .num(id, i)
                .num(man, i)
                .text(tipc, pick(5) ? "R" : "N")
                .num(dest, 1 + pick(4))
                .text(zona, QString(QChar('A' + pick(4))))
                .num(rang, pick(6))
                .num(supr, 20 + pick(20000) / 100.0)
                .num(anul, 1950 + pick(70))
                .num(mat, 1 + pick(4))
                .date(in, QDate(2015 + pick(7), 1 + pick(12), 1))
                .date(dob, QDate(2010 + pick(10), 1 + pick(12), 1))
                .num(valn, pick(3) ? 0 : pick(30000000) / 100.0)
                .append();
    }
    {
        Filler a(dataFolder, "AutoDet.dbf");
        const int gos = a.col("IDGOS"), id = a.col("IDDETA"), dos = a.col("NrDos"), tip = a.col("TipAuto"),
                  marca = a.col("Marca"), cap = a.col("Capacit"), serie = a.col("Serie"), anul = a.col("AnulF");
        for (int i = 1; i <= n * 6 / 10; ++i)
            a.num(gos, pick(n) + 1)
                .num(id, i)
                .text(dos, QString::number(i))
                .text(tip, size.listedVehicleTypes ? records::vehicles::Types()[i % records::vehicles::Types().size()]
                                                   : QStringLiteral("AUTOTURISM"))
                .text(marca, pick(2) ? "DACIA" : "VOLKSWAGEN")
                .num(cap, 1000 + pick(2000))
                .text(serie, QStringLiteral("VIN%1").arg(rng()))
                .num(anul, 1995 + pick(27))
                .append();
    }
    {
        Filler d(dataFolder, "Datorii.dbf");
        const int id = d.col("IDDAT"), gos = d.col("IDGOS"), din = d.col("DINDATA"), sat = d.col("SATUL"),
                  rol = d.col("ROL"), grupa = d.col("GRUPA"), denum = d.col("DENUM"), suma = d.col("SUMA"),
                  rest = d.col("REST"), reduc = d.col("REDUC"), um = d.col("UM"), cant = d.col("CANT"),
                  tip = d.col("TIP"), suma2 = d.col("SUMA2"), restini = d.col("RESTINI");
        int next = 1;
        for (int i = 1; i <= n; ++i)
            for (int k = 0; k < size.debtsPerTaxpayer; ++k) {
                const int s = pick(2000), r = pick(3) ? 0 : pick(1000);
                d.num(id, next++)
                    .num(gos, i)
                    .date(din, QDate(2022, 1, 1))
                    .text(sat, village(i))
                    .text(rol, roll(i))
                    .text(grupa, QLatin1String(Groups[k % 4]))
                    .text(denum, QLatin1String(Lines[k % 6]))
                    .num(suma, s)
                    .num(rest, r)
                    .num(reduc, s / 10)
                    .text(um, "mp")
                    .num(cant, pick(100000) / 100.0)
                    .text(tip, k < 8 ? "A" : "M")
                    .num(suma2, s)
                    .num(restini, r)
                    .append();
            }
        if (size.enforcementLines) enforcementDebtLines(d, next, n, village, roll);
        // Fee and fine lines after every main-tax line, so the main lines stay as they were.
        if (size.feeLinesPerTaxpayer > 0) {
            const char *const fees[] = {"Taxa salubritate", "Amenzi"};
            for (int i = 1; i <= n; ++i)
                for (int k = 0; k < size.feeLinesPerTaxpayer; ++k) {
                    const bool fine = k % 2 == 1;
                    const int s = fine ? 0 : 50 + (i * 7 + k) % 300, r = fine ? 100 + (i * 13) % 400 : (i % 5 ? 0 : 30);
                    d.num(id, next++)
                        .num(gos, i)
                        .date(din, fine ? QDate(2021, 6, 1) : QDate(2022, 1, 1))
                        .text(sat, village(i))
                        .text(rol, roll(i))
                        .text(grupa, QLatin1String(fees[k % 2]))
                        .text(denum, QLatin1String(fees[k % 2]))
                        .num(suma, s)
                        .num(rest, r)
                        .num(reduc, s / 10)
                        .text(tip, "M")
                        .num(suma2, s)
                        .num(restini, r)
                        .append();
                }
        }
    }
    if (size.enforcementLines) enforcementExemptions(dataFolder, n);
    {
        Filler s(dataFolder, "SoldCalc.dbf");
        const int id = s.col("IDRES"), gos = s.col("IDGOS"), sat = s.col("SATUL"), rol = s.col("ROL"),
                  grupa = s.col("GRUPA"), suma = s.col("SUMA"), rest = s.col("REST"), dator = s.col("DATOR"),
                  major = s.col("MAJOR"), tip = s.col("TIP");
        int next = 1;
        for (int i = 1; i <= n; ++i)
            for (int k = 0; k < size.balancesPerTaxpayer; ++k)
                s.num(id, next++)
                    .num(gos, i)
                    .text(sat, village(i))
                    .text(rol, roll(i))
                    .text(grupa, QLatin1String(Groups[k % 4]))
                    .num(suma, pick(2000))
                    .num(rest, pick(1000))
                    .num(dator, pick(3) ? 0 : pick(500))
                    .num(major, pick(50))
                    .text(tip, "M")
                    .append();
    }
    {
        Filler c(dataFolder, "Chitante.dbf");
        const int id = c.col("IDCHIT"), gos = c.col("IDGOS"), anul = c.col("IDANUL"), seria = c.col("SERIA"),
                  nr = c.col("NR"), data = c.col("DATAI"), sat = c.col("SATUL"), rol = c.col("ROL"),
                  grupa = c.col("GRUPA"), denum = c.col("DENUM"), nume = c.col("NUMEP"), tipf = c.col("TIPF"),
                  inca = c.col("INCANUME"), curent = c.col("CURENT"), total = c.col("TOTAL"), tip = c.col("TIP");
        int doc = 0;
        for (int i = 1; i <= n; ++i)
            for (int k = 0; k < size.receiptsPerTaxpayer; ++k) {
                if (k % 3 == 0) ++doc; // three lines per document
                const int paid = 1 + pick(800);
                c.num(id, doc)
                    .num(gos, i)
                    .num(anul, doc)
                    .text(seria, "BRL")
                    .num(nr, doc)
                    .date(data, QDate(2022, 1 + pick(12), 1 + pick(28)))
                    .text(sat, village(i))
                    .text(rol, roll(i))
                    .text(grupa, QLatin1String(Groups[k % 4]))
                    .text(denum, QLatin1String(Lines[k % 6]))
                    .text(nume, name(i))
                    .text(tipf, "F")
                    .text(inca, "CASIER1")
                    .num(curent, paid)
                    .num(total, paid)
                    .text(tip, "C")
                    .append();
            }
    }
    {
        Filler u(dataFolder, "UndelDat.dbf");
        for (int i = 1; i <= n; ++i) u.num(0, i).num(1, i).num(2, (i - 1) * size.debtsPerTaxpayer + 1).append();
    }
    if (size.balanceSnapshots) {
        // Each receipt document's snapshot of the taxpayer's balances, the
        // documents numbered as above; amounts from the ids, so that the
        // random stream of the other tables stays as it was.
        Filler u(dataFolder, "UndelSold.dbf");
        const int anul = u.col("IDANUL"), gos = u.col("IDGOS"), res = u.col("IDRES"), suma = u.col("SUMA"),
                  rest = u.col("REST"), dator = u.col("DATOR"), datori = u.col("DATORI");
        const int documents = (size.receiptsPerTaxpayer + 2) / 3;
        for (int i = 1; i <= n; ++i)
            for (int d = 0; d < documents; ++d)
                for (int k = 0; k < size.balancesPerTaxpayer; ++k) {
                    const int id = (i - 1) * size.balancesPerTaxpayer + k + 1;
                    u.num(anul, (i - 1) * documents + d + 1)
                        .num(gos, i)
                        .num(res, id)
                        .num(suma, id % 2000)
                        .num(rest, (id * 7 + d) % 1000)
                        .num(dator, (id * 13) % 500)
                        .num(datori, (id * 13) % 500)
                        .append();
                }
    }
    if (size.cashRowsPerDay > 0) makeCashRows(dataFolder, size.cashRowsPerDay);
    if (size.inYearDebitsPerTaxpayer > 0) addInYearDebits(dataFolder, size, rng);
    if (size.accounts) addAccounts(dataFolder, size.feeLinesPerTaxpayer > 1);
    if (size.listData) addListData(dataFolder, size);
    QFile set(QDir(dataFolder).filePath("Birlova.set"));
    if (set.open(QIODevice::WriteOnly)) set.write("[CONST]\r\nVER22=1.0021\r\n[SERVER]\r\nIDGOS=1\r\n");
}

void makeCashRows(const QString &dataFolder, int rowsPerDay)
{
    Filler r(dataFolder, "RegCasa.dbf");
    const int id = r.col("IDRC"), data = r.col("DATAI"), nr = r.col("NR"), docjus = r.col("DOCJUS"),
              inca = r.col("INCANUME"), platit = r.col("PLATIT"), incasat = r.col("INCASAT");
    int next = 1;
    for (QDate d(2022, 1, 1); d.year() == 2022; d = d.addDays(1))
        for (int k = 0; k < rowsPerDay; ++k, ++next) {
            r.num(id, next).date(data, d).num(nr, next).text(inca, "CASIER1");
            if (k % 2 == 0) r.text(docjus, "DEPUNERE LA TREZORERIE").num(platit, 500 + k).num(incasat, 0);
            else r.text(docjus, "INCASARE DIVERSE").num(platit, 0).num(incasat, 40 + k);
            r.append();
        }
}

const QString &sharedTown()
{
    static const QString data = [] {
        const QString d = QDir(scratchFolder("town")).filePath("Data");
        makeTown(d);
        return d;
    }();
    return data;
}

namespace {

// Raised when the town's making changes, so that an older cached town is
// made again.
constexpr int TownVersion = 2;

TownSize cachedTownSize(int taxpayers)
{
    TownSize s;
    s.taxpayers = taxpayers;
    s.enforcementLines = true;
    s.inYearDebitsPerTaxpayer = 1;
    s.accounts = true;
    s.balanceSnapshots = true;
    return s;
}

QString cacheFolder()
{
    const QString chosen = qEnvironmentVariable("BIRLOVA_SCALE_CACHE");
    return chosen.isEmpty() ? QDir::temp().filePath(QStringLiteral("birlova-bench-scale")) : chosen;
}

} // namespace

QString cachedTown(int taxpayers)
{
    const QString folder = QDir(cacheFolder()).filePath(QStringLiteral("town-%1-v%2").arg(taxpayers).arg(TownVersion));
    if (QFile::exists(folder + QStringLiteral("/.complete"))) return folder;
    const QString part = folder + QStringLiteral(".part");
    QDir(part).removeRecursively();
    QElapsedTimer t;
    t.start();
    makeTown(part, cachedTownSize(taxpayers));
    db::Engine::global().closeAll();
    QDir(folder).removeRecursively();
    if (!QDir().rename(part, folder)) std::fprintf(stderr, "cannot keep the town in %s\n", qPrintable(folder));
    QFile done(folder + QStringLiteral("/.complete"));
    if (done.open(QIODevice::WriteOnly)) done.write("1");
    std::printf("town of %d taxpayers made in %lld ms\n", taxpayers, (long long)t.elapsed());
    return folder;
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        QFile::remove(QDir(to).filePath(f));
        QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
    }
}

} // namespace bench
