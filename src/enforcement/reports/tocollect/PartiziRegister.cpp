// The Partizi register: the year's movements (each source table read once)
// and the balances of every taxpayer at the report date, summed in memory
// per roll number and group, then per group with its budget account and
// written in one append, then grouped per group and account into PARTIZI.
#include "enforcement/reports/tocollect/PartiziRegister.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/EditableTemplates.h"
#include "core/ui/Contor.h"
#include "documents/ExpXLSOLE.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/tocollect/ListAmounts.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Clock.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/TQuery.h"
#include "data/records/TableScan.h"
#include "widgets/StepProgressBar.h"
#include <QFile>
#include <QLabel>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace enforcement::reports {

namespace {

const QStringList Amounts = {"LRAVANS", "LR",      "LRMAJ",   "DEBIT",     "BD",       "BS",
                             "INCDEB",  "INCBON",  "INCLR",   "INCMAJC",   "INCMAJLR", "INCFD",
                             "INCNUM",  "SOLDDEB", "SOLDMAJ", "SOLDAVANS", "SOLDLR"};

QString columnList() { return QStringLiteral("ROL, GRUPA, CODCL, ") + Amounts.join(QStringLiteral(", ")); }

// The lines are summed per group and account before they are stored: the
// amounts are widened to hold a whole town's sum.
QString tableLayout()
{
    return QStringLiteral("ROL CHAR(9), GRUPA CHAR(60), CODCL CHAR(24), ")
           + Amounts.join(QStringLiteral(" DECIMAL(15,0), ")) + QStringLiteral(" DECIMAL(15,0)");
}

// Texts numbered in the order they are met.
class Names {
public:
    int id(const QString &text)
    {
        const auto it = m_ids.constFind(text);
        if (it != m_ids.constEnd()) return *it;
        m_names << text;
        return *m_ids.insert(text, int(m_names.size()) - 1);
    }
    const QString &name(int id) const { return m_names[id]; }
private:
    QHash<QString, int> m_ids;
    QVector<QString> m_names;
};

// A roll number's and a group's numbers as one key.
using Key = quint64;
Key keyOf(int rol, int group) { return (Key(quint32(rol)) << 32) | quint32(group); }

// One statement's sums per key of the columns it writes, in flat arrays
// (open addressing): a town's statements have millions of keys. A statement
// whose source columns hold whole numbers has nothing to round per key: it
// hands each amount straight on, keeping no key.
class Statement {
public:
    using Sink = std::function<void(Key, int, double)>;
    explicit Statement(std::initializer_list<int> columns)
    {
        m_slot.fill(-1);
        for (int c : columns) m_slot[size_t(c)] = m_width++;
    }
    // From now on each amount goes to sink as it comes.
    void passWholeNumbersTo(Sink sink) { m_direct = std::move(sink); }
    void add(Key k, int column, double v)
    {
        if (m_direct) m_direct(k, column, v);
        else sumsOf(k)[m_slot[size_t(column)]] += v;
    }
    void clear()
    {
        m_keys = {};
        m_sums = {};
        m_count = 0;
    }
    // Calls back on every key with each of its columns' sum.
    template <class Each>
    void forEach(Each each) const
    {
        for (size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i] != Free)
                for (size_t c = 0; c < m_slot.size(); ++c)
                    if (m_slot[c] >= 0) each(m_keys[i], int(c), m_sums[i * size_t(m_width) + size_t(m_slot[c])]);
    }

private:
    static constexpr Key Free = ~Key(0); // no roll or group number reaches it
    double *sumsOf(Key k)
    {
        if ((m_count + 1) * 4 > m_keys.size() * 3) grow();
        size_t i = slotOf(k);
        if (m_keys[i] == Free) {
            m_keys[i] = k;
            ++m_count;
        }
        return &m_sums[i * size_t(m_width)];
    }
    size_t slotOf(Key k) const
    {
        const size_t mask = m_keys.size() - 1;
        // The roll number stands in the high half: mixed into every bit.
        Key h = k ^ (k >> 33);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        size_t i = size_t(h) & mask;
        while (m_keys[i] != Free && m_keys[i] != k) i = (i + 1) & mask;
        return i;
    }
    void grow()
    {
        std::vector<Key> keys(qMax<size_t>(64, m_keys.size() * 2), Free);
        std::vector<double> sums(keys.size() * size_t(m_width), 0.0);
        keys.swap(m_keys);
        sums.swap(m_sums);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == Free) continue;
            const size_t at = slotOf(keys[i]);
            m_keys[at] = keys[i];
            std::copy_n(&sums[i * size_t(m_width)], m_width, &m_sums[at * size_t(m_width)]);
        }
    }
    std::array<int, 17> m_slot{};
    Sink m_direct;
    int m_width = 0;
    size_t m_count = 0;
    std::vector<Key> m_keys;
    std::vector<double> m_sums;
};

// Whether every one of the columns holds whole numbers only.
bool wholeNumbers(const db::TDataSet &d, std::initializer_list<const char *> columns)
{
    for (const char *c : columns) {
        const QLatin1StringView name(c);
        const auto def = std::find_if(d.fieldDefs().begin(), d.fieldDefs().end(), [&](const db::FieldDef &f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (def == d.fieldDefs().end() || !((def->type == 'N' && def->decimals == 0) || def->type == 'I')) return false;
    }
    return true;
}

// The taxpayers' table as both parts of the register read it: the roll
// number a movement counts under (none when blank) and the one a balance
// counts under, the kind and the exemption, walked by number.
struct Taxpayer {
    qint64 idgos = 0;
    int movementRol = 0, balanceRol = 0;
    bool fizica = false, notax = false, hasId = false;
};

// The taxpayers of each number (sorted pairs), the last asked remembered:
// the source tables hold a taxpayer's rows together.
class Owners {
public:
    void add(qint64 idgos, int rol) { m_pairs.push_back({idgos, rol}); }
    void seal()
    {
        std::stable_sort(m_pairs.begin(), m_pairs.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        m_rols.reserve(m_pairs.size());
        for (const auto &p : m_pairs) m_rols.push_back(p.second);
    }
    // The roll numbers of the taxpayer, none when unknown.
    std::span<const int> of(qint64 idgos)
    {
        if (m_last != idgos || !m_cached) {
            const auto lo = std::lower_bound(m_pairs.begin(), m_pairs.end(), idgos,
                                             [](const auto &p, qint64 id) { return p.first < id; });
            auto hi = lo;
            while (hi != m_pairs.end() && hi->first == idgos) ++hi;
            m_range = {m_rols.data() + (lo - m_pairs.begin()), size_t(hi - lo)};
            m_last = idgos;
            m_cached = true;
        }
        return m_range;
    }

private:
    std::vector<std::pair<qint64, int>> m_pairs;
    std::vector<int> m_rols;
    std::span<const int> m_range;
    qint64 m_last = 0;
    bool m_cached = false;
};

// A text as a column of that width gives it back: cut, without trailing blanks.
QString storedText(const QString &text, int width)
{
    QString s = text.left(width);
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    s.truncate(n);
    return s;
}

// One run of the register: the numbering of roll numbers and groups, the
// sums met so far and the counter, shared by the steps below.
struct PartiziRun {
    enum { LRAVANS, LR, LRMAJ, DEBIT, BD, BS, INCDEB, INCBON, INCLR, INCMAJC, INCMAJLR, INCFD, INCNUM };
    enum { SOLDDEB = 13, SOLDMAJ, SOLDAVANS, SOLDLR };
    using Sums = std::array<double, 17>;

    // Shows the counter, then fixes the person type's texts and the year.
    explicit PartiziRun(int personType) : p(personType)
    {
        progress.Descr->setText(QStringLiteral("Calculez..."));
        progress.Bar->setMaximum(4);
        progress.ShowProgress();

        tip = p == 1 ? QStringLiteral("FIZICA") : p == 2 ? QStringLiteral("JURIDICA") : QString();
        tipF = p == 1 ? QStringLiteral("F") : p == 2 ? QStringLiteral("J") : QString();
        y0 = QDate(core::FiscalYear.toInt(), 1, 1);
    }

    void readTaxpayers();
    void sumDebts();
    void sumCarriedBalances();
    void sumExemptions();
    void sumDebitSlips();
    void sumReceipts();
    void sumBalancesAtReportDate();
    void readAccounts();
    QVector<QVector<db::Value>> groupedRows();

    TContor &progress = TContor::instance();

private:
    int rolOf(bool hasRol, const QString &rol);
    Key lineOf(Key k);
    void put(Key k, int c, double v);
    void fold(Statement &st);
    void wholeInto(const db::TDataSet &d, std::initializer_list<const char *> columns,
                   std::initializer_list<Statement *> statements);
    std::span<const int> owners(const db::TField &id);
    Sums &groupedOf(const QString &group);

    const int p;
    QString tip, tipF;
    QDate y0;

    // The year's movements, each source read once and summed in memory
    // per roll number and group; a taxpayer missing from the taxpayers'
    // table counts under no roll number when both kinds are listed.
    // Roll numbers (with whether there is one) and groups are numbered
    // as met, a key being the pair of numbers.
    Names rols, groups;
    // The taxpayers are read once, a few numbers each kept: their roll
    // numbers for the movements, then, by number, their balances.
    std::vector<Taxpayer> listed;
    Owners people;
    // A line per roll number and group holds the sums of its rows, each
    // statement's rounded to whole lei as its row is stored; the lines
    // are then summed per group, the negative remainder of a line moved
    // to the advances. So only the remainder is kept per line (under
    // the roll number as the table holds it and the group cut to its
    // width), the other columns summed per group at once; a group met
    // has its line even when it sums to nothing.
    QHash<int, Sums> byGroup;
    Names lineRols, lineGroups;
    std::vector<int> lineRolOf;
    // Lines of no remainder are left out: they add nothing.
    Statement remainders{SOLDLR};
    // The roll number of a source row whose taxpayer is not listed, when both kinds go.
    int noRol[1] = {};

    // The budget account of each group: the largest code listed for it.
    QHash<QString, QString> accounts;
    // Summed per group and account as the register groups them (the
    // table's widths, an empty text stored as none), lines of no group
    // left out.
    struct Grouped {
        QString group;
        db::Value account;
        Sums sums{};
    };
    QHash<QString, int> sumAt;
    QVector<Grouped> sums;
};

// The roll number's number, with whether the row has one.
int PartiziRun::rolOf(bool hasRol, const QString &rol)
{
    return rols.id(hasRol ? QLatin1Char('1') + rol : QLatin1Char('0') + rol);
}

// The taxpayers of the chosen kind, read once and kept sorted by number:
// the movements find their roll numbers by it and the balances walk it.
void PartiziRun::readTaxpayers()
{
    const QString gospodar = core::dataFile(QStringLiteral("Gospodar.dbf"));
    records::scanTable(gospodar, [&](db::TDataSet &d) {
        static const QLatin1StringView names[] = {QLatin1StringView("IDGOS"), QLatin1StringView("ROL"),
                                                  QLatin1StringView("TIP"), QLatin1StringView("NOTAX")};
        db::TField &id = d.FieldByName(names[0]), &rol = d.FieldByName(names[1]), &kind = d.FieldByName(names[2]),
                   &notax = d.FieldByName(names[3]);
        const QString kindText = kind.AsString();
        if (!tip.isEmpty() && (kind.IsNull() || kindText != tip)) return;
        const QString rolText = rol.AsString();
        Taxpayer t;
        t.hasId = !id.IsNull();
        t.idgos = id.AsInteger();
        t.movementRol = rolOf(!rol.IsNull(), rolText);
        t.balanceRol = rolOf(true, rolText);
        t.fizica = kindText == QLatin1String("FIZICA");
        t.notax = notax.AsString() == QLatin1String("DA");
        if (t.hasId) people.add(t.idgos, t.movementRol);
        listed.push_back(t);
    });
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Taxpayer &a, const Taxpayer &b) { return a.idgos < b.idgos; });
    people.seal();
    // Numbered after the taxpayers' roll numbers, as the sources first meet it.
    noRol[0] = rolOf(false, QString());
}

// The line of a key: its roll number as the table holds it and its group cut to the column's width.
Key PartiziRun::lineOf(Key k)
{
    const int rol = int(k >> 32);
    if (size_t(rol) >= lineRolOf.size()) lineRolOf.resize(size_t(rol) + 1, -1);
    if (lineRolOf[size_t(rol)] < 0) {
        const QString &rolKey = rols.name(rol);
        const QString text = rolKey.mid(1, 9);
        const bool hasRol = rolKey.startsWith(QLatin1Char('1')) && !text.trimmed().isEmpty();
        lineRolOf[size_t(rol)] = lineRols.id(hasRol ? QLatin1Char('1') + text : QStringLiteral("0"));
    }
    return keyOf(lineRolOf[size_t(rol)], lineGroups.id(groups.name(int(k & 0xffffffffu)).left(60)));
}

// A key's sum of a column, rounded as its row is stored, into its group or line.
void PartiziRun::put(Key k, int c, double v)
{
    const int group = int(k & 0xffffffffu);
    Sums &g = byGroup[group];
    if (c != SOLDLR) g[c] += v;
    else if (v != 0 && !groups.name(group).trimmed().isEmpty()) remainders.add(lineOf(k), SOLDLR, v);
}

// A statement's sums folded in and let go.
void PartiziRun::fold(Statement &st)
{
    st.forEach([&](Key k, int c, double v) { put(k, c, std::round(v)); });
    st.clear();
}

// Statements over whole numbers go straight into their groups.
void PartiziRun::wholeInto(const db::TDataSet &d, std::initializer_list<const char *> columns,
                           std::initializer_list<Statement *> statements)
{
    if (!wholeNumbers(d, columns)) return;
    for (Statement *st : statements) st->passWholeNumbersTo([this](Key k, int c, double v) { put(k, c, v); });
}

// The taxpayers of a source row: its own, or none when both kinds go.
std::span<const int> PartiziRun::owners(const db::TField &id)
{
    if (!id.IsNull()) {
        const std::span<const int> of = people.of(id.AsInteger());
        if (!of.empty()) return of;
    }
    return tip.isEmpty() ? std::span<const int>(noRol) : std::span<const int>();
}

// A field's number, false when it is blank.
bool num(const db::TField &f, double &v)
{
    if (f.IsNull()) return false;
    v = f.AsFloat();
    return true;
}

// A source scanned once, its statements decided at its first row.
void scan(const char *table, const std::function<void(db::TDataSet &, bool first)> &each)
{
    bool first = true;
    records::scanTable(core::dataFile(QLatin1String(table)), [&](db::TDataSet &d) {
        each(d, first);
        first = false;
    });
}

// The debt lines: the position carried from past years, the year's
// assessment at 1 January and the slips after it.
void PartiziRun::sumDebts()
{
    Statement lrAvans{LRAVANS}, lr{LR}, debit{DEBIT}, bd{BD}, bs{BS};
    QSet<QString> mainKinds;
    for (int k = 0; k < 4; ++k) mainKinds << core::TaxKindNames[k];
    db::TField *df[6] = {}; // the cursor's fields, looked up at the first row
    scan("Datorii.dbf", [&](db::TDataSet &d, bool first) {
        if (first) wholeInto(d, {"RESTINI", "SUMA2", "REDUC"}, {&lrAvans, &lr, &debit, &bd, &bs});
        static const QLatin1StringView names[] = {QLatin1StringView("IDGOS"),   QLatin1StringView("GRUPA"),
                                                  QLatin1StringView("DINDATA"), QLatin1StringView("RESTINI"),
                                                  QLatin1StringView("SUMA2"),   QLatin1StringView("REDUC")};
        if (first)
            for (int i = 0; i < 6; ++i) df[i] = &d.FieldByName(names[i]);
        db::TField &id = *df[0], &gr = *df[1], &din = *df[2], &restini = *df[3], &suma2 = *df[4], &reduc = *df[5];
        if (gr.IsNull()) return;
        const QString grupa = gr.AsString();
        const QDate date = din.IsNull() ? QDate() : din.AsDateTime();
        double r = 0, s = 0, rd = 0;
        const bool hasR = num(restini, r), hasS = num(suma2, s), hasRd = num(reduc, rd);
        const std::span<const int> os = owners(id);
        if (os.empty() || !date.isValid()) return;
        const int gid = groups.id(grupa);
        const bool carried = date < y0 && hasR && hasS && !mainKinds.contains(grupa);
        for (int o : os) {
            const Key k = keyOf(o, gid);
            if (carried) {
                if (r + s < 0) lrAvans.add(k, LRAVANS, r + s);
                if (r + s > 0) lr.add(k, LR, r + s);
            }
            if (date == y0) debit.add(k, DEBIT, hasS ? s : 0);
            if (date > y0 && hasS && s > 0) bd.add(k, BD, s);
            if (date > y0 && hasRd && rd > 0) bs.add(k, BS, -rd);
        }
    });
    // Sums of whole lei folded in any order give the same totals.
    fold(lrAvans);
    fold(lr);
    fold(debit);
    fold(bd);
    fold(bs);
}

// The balances computed at the close of last year, as advances, debts and
// increases carried into this one; a step of the counter.
void PartiziRun::sumCarriedBalances()
{
    Statement sold{LRAVANS, LR, LRMAJ};
    scan("SoldCalc.dbf", [&](db::TDataSet &sc, bool first) {
        if (first) wholeInto(sc, {"DEPOZI", "DATORI", "MAJORI"}, {&sold});
        static const QLatin1StringView names[] = {QLatin1StringView("IDGOS"), QLatin1StringView("GRUPA"),
                                                  QLatin1StringView("DEPOZI"), QLatin1StringView("DATORI"),
                                                  QLatin1StringView("MAJORI")};
        db::TField &sid = sc.FieldByName(names[0]), &sgr = sc.FieldByName(names[1]), &dep = sc.FieldByName(names[2]),
                   &dat = sc.FieldByName(names[3]), &maj = sc.FieldByName(names[4]);
        if (sgr.IsNull()) return;
        const std::span<const int> os = owners(sid);
        if (os.empty()) return;
        const int gid = groups.id(sgr.AsString());
        for (int o : os) {
            const Key k = keyOf(o, gid);
            sold.add(k, LRAVANS, -dep.AsFloat());
            sold.add(k, LR, dat.AsFloat());
            sold.add(k, LRMAJ, maj.AsFloat());
        }
    });
    fold(sold);
    progress.StepIt();
}

// The exemptions: every taxpayer gets a line per main tax, 0 when exempt
// of nothing; a step of the counter.
void PartiziRun::sumExemptions()
{
    static const char *const exemptions[4][2] = {
        {"SCCLAD", nullptr}, {"SCCC", "SCTI"}, {"SCTE", nullptr}, {"SCAUTO", nullptr}};
    int mainGroup[4];
    for (int k = 0; k < 4; ++k) mainGroup[k] = groups.id(core::TaxKindNames[k]);
    std::vector<Statement> ex(4, Statement{DEBIT, BS});
    // A line of nothing only makes its group met.
    if (!listed.empty())
        for (int k = 0; k < 4; ++k) put(keyOf(listed.front().movementRol, mainGroup[k]), DEBIT, 0);
    scan("ScVeterani.dbf", [&](db::TDataSet &v, bool first) {
        if (first) wholeInto(v, {"SCCLAD", "SCCC", "SCTI", "SCTE", "SCAUTO"}, {&ex[0], &ex[1], &ex[2], &ex[3]});
        const std::span<const int> os = owners(v.FieldByName(QLatin1StringView("IDGOS")));
        for (int k = 0; k < 4; ++k) {
            double sum = 0;
            bool present = true;
            for (const char *c : exemptions[k]) {
                if (!c) continue;
                double x = 0;
                present = num(v.FieldByName(QLatin1StringView(c)), x) && present;
                sum += x;
            }
            for (int o : os) {
                const Key key = keyOf(o, mainGroup[k]);
                ex[k].add(key, DEBIT, present ? sum : 0);
                ex[k].add(key, BS, present ? -sum : 0);
            }
        }
    });
    for (Statement &e : ex) fold(e);
    progress.StepIt();
}

// The debit slips of the year, increases and decreases apart; a step of the counter.
void PartiziRun::sumDebitSlips()
{
    Statement debBd{BD}, debBs{BS};
    scan("Debit.dbf", [&](db::TDataSet &b, bool first) {
        if (first) wholeInto(b, {"SUMAINI"}, {&debBd, &debBs});
        db::TField &bid = b.FieldByName(QLatin1StringView("IDGOS")), &bgr = b.FieldByName(QLatin1StringView("GRUPA")),
                   &ini = b.FieldByName(QLatin1StringView("SUMAINI"));
        double x = 0;
        if (bgr.IsNull() || !num(ini, x) || x == 0) return;
        const std::span<const int> os = owners(bid);
        if (os.empty()) return;
        const int gid = groups.id(bgr.AsString());
        for (int o : os) (x > 0 ? debBd : debBs).add(keyOf(o, gid), x > 0 ? BD : BS, x);
    });
    fold(debBd);
    fold(debBs);
    progress.StepIt();
}

// The receipts and payment orders of the chosen kind, by what they paid,
// under the roll number they carry; a step of the counter.
void PartiziRun::sumReceipts()
{
    Statement paid{INCDEB, INCBON, INCLR, INCMAJC, INCMAJLR}, fd{INCFD}, numbered{INCNUM};
    // A taxpayer's receipts stand together: its roll number is looked up once.
    QString lastRol;
    bool lastHasRol = false;
    int lastRolId = -1;
    db::TField *cf[12] = {}; // as for the debt lines
    scan("Chitante.dbf", [&](db::TDataSet &c, bool first) {
        if (first)
            wholeInto(c, {"CURENT", "DEPOZIT", "REDUCERE", "RESTANTA", "MAJOR", "MAJOREST", "TOTAL"},
                      {&paid, &fd, &numbered});
        static const QLatin1StringView names[] = {
            QLatin1StringView("IDGOS"),   QLatin1StringView("ROL"),      QLatin1StringView("GRUPA"),
            QLatin1StringView("TIP"),     QLatin1StringView("TIPF"),     QLatin1StringView("CURENT"),
            QLatin1StringView("DEPOZIT"), QLatin1StringView("REDUCERE"), QLatin1StringView("RESTANTA"),
            QLatin1StringView("MAJOR"),   QLatin1StringView("MAJOREST"), QLatin1StringView("TOTAL")};
        if (first)
            for (int i = 0; i < 12; ++i) cf[i] = &c.FieldByName(names[i]);
        db::TField &cid = *cf[0], &crol = *cf[1], &cgr = *cf[2], &ctip = *cf[3], &ctipf = *cf[4], &cur = *cf[5],
                   &dep = *cf[6], &red = *cf[7], &rest = *cf[8], &maj = *cf[9], &majr = *cf[10], &tot = *cf[11];
        if (cgr.IsNull() || ctip.IsNull()) return;
        if (!tipF.isEmpty() && (ctipf.IsNull() || ctipf.AsString() != tipF)) return;
        const QString t0 = ctip.AsString();
        const bool cv = t0 == QLatin1String("C") || t0 == QLatin1String("V");
        if (!cv) return;
        const bool hasRol = !crol.IsNull();
        const QString rolText = crol.AsString();
        if (lastRolId < 0 || hasRol != lastHasRol || rolText != lastRol) {
            lastRolId = rolOf(hasRol, rolText);
            lastHasRol = hasRol;
            lastRol = rolText;
        }
        const Key k = keyOf(lastRolId, groups.id(cgr.AsString()));
        double x = 0, y = 0, z = 0;
        const double idgos = cid.IsNull() ? 0 : cid.AsFloat();
        if (!cid.IsNull() && idgos >= 0) {
            paid.add(k, INCDEB, num(cur, x) && num(dep, y) && num(red, z) ? x + y - z : 0);
            paid.add(k, INCBON, red.AsFloat());
            paid.add(k, INCLR, rest.AsFloat());
            paid.add(k, INCMAJC, maj.AsFloat());
            paid.add(k, INCMAJLR, majr.AsFloat());
        }
        if (!cid.IsNull() && idgos == -1) fd.add(k, INCFD, tot.AsFloat());
        if (t0 == QLatin1String("C")) numbered.add(k, INCNUM, tot.AsFloat());
    });
    fold(paid);
    fold(fd);
    fold(numbered);
    progress.StepIt();
}

// Balances at the report date, capped at 31 December: every taxpayer's
// amounts computed in turn, the counter stepping per hundred.
void PartiziRun::sumBalancesAtReportDate()
{
    QDate r = platform::Clock::today();
    const QDate yearEnd(core::FiscalYear.toInt(), 12, 31);
    if (r > yearEnd) r = yearEnd;
    progress.Bar->setMaximum(int(listed.size()) / 100);
    progress.Bar->setPosition(0);
    // The balances are whole lei: each goes to its group or line at once.
    QVector<qint64> walk;
    walk.reserve(qsizetype(listed.size()));
    for (const Taxpayer &t : listed) walk << t.idgos;
    const records::RowsByTaxpayer owed(DataFolderAmountTables(r), std::move(walk));
    int recNo = 0;
    for (const Taxpayer &t : listed) {
        ++recNo;
        const int rol = t.balanceRol;
        const AmountsAtDate due = ComputeAmountsDue(owed.of(t.idgos), t.fizica, r, t.notax, false);
        const TaxpayerAmounts a = ReadTaxpayerAmounts(due, DebitIncrease::Computed, r);
        // A main tax owing nothing still counts its debit lines.
        for (const ListMainTaxRow &row : a.mainTaxes) {
            if (row.values.deplata == 0 && !row.hasDebits) continue;
            const taxes::ListSplit s = taxes::SplitMainTax(row.values);
            const Key k = keyOf(rol, groups.id(row.group));
            put(k, SOLDMAJ, double(s.maj));
            put(k, SOLDLR, double(s.ram));
            if (s.balance < 1) put(k, SOLDAVANS, double(-s.avans));
            else put(k, SOLDDEB, double(s.cur));
        }
        for (const ListFeeRow &f : a.fees) {
            if (f.deplata == 0) continue;
            const Key k = keyOf(rol, groups.id(f.group));
            put(k, SOLDLR, double(f.rest1));
            if (f.deplata < 1) put(k, SOLDAVANS, double(f.cur1));
            else put(k, SOLDDEB, double(f.cur1));
        }
        if (recNo % 100 == 0) progress.StepTo(recNo / 100, progress.Descr->text()); // drawn every 50 ms
        platform::WaitPump::idle();
    }
}

// The budget account of each group: the largest code listed for it (none
// when both kinds are listed).
void PartiziRun::readAccounts()
{
    if (p == 3) return;
    db::TQuery c;
    c.SQL.Add(QStringLiteral("SELECT GRUPA, ") + (p == 1 ? QStringLiteral("CODCLF") : QStringLiteral("CODCLJ"))
              + QStringLiteral(" AS COD FROM ") + TFInstiintari::DataTable(QStringLiteral("CODCL.dbf")));
    c.Open();
    db::TField &gr = c.FieldByName(QStringLiteral("GRUPA")), &cod = c.FieldByName(QStringLiteral("COD"));
    for (c.First(); !c.Eof(); c.Next()) {
        if (gr.IsNull() || cod.IsNull()) continue;
        const auto it = accounts.find(gr.AsString());
        if (it == accounts.end()) accounts.insert(gr.AsString(), cod.AsString());
        else if (cod.AsString() > *it) *it = cod.AsString();
    }
}

// The sums of a group under its account, a new line when first met.
PartiziRun::Sums &PartiziRun::groupedOf(const QString &group)
{
    const auto account = accounts.constFind(group);
    const db::Value code = p == 3                           ? db::Value::fromText(QStringLiteral("-"))
                           : account != accounts.constEnd() ? db::Value::fromText(*account)
                                                            : db::Value::null();
    // The table's grouping: texts without their trailing blanks, none as empty.
    const QString at = storedText(group, 60) + QChar(0x1f) + storedText(code.text, 24);
    auto it = sumAt.constFind(at);
    if (it == sumAt.constEnd()) {
        it = sumAt.insert(at, int(sums.size()));
        sums.append({group, code, {}});
    }
    return sums[*it].sums;
}

// The groups' sums and the lines' remainders summed per group and account,
// as the rows the register's table takes in one append.
QVector<QVector<db::Value>> PartiziRun::groupedRows()
{
    const int nCols = int(Amounts.size());
    for (auto g = byGroup.cbegin(); g != byGroup.cend(); ++g) {
        const QString &group = groups.name(g.key());
        if (group.trimmed().isEmpty()) continue;
        Sums &sum = groupedOf(group.left(60));
        for (int c = 0; c < nCols; ++c) sum[c] += c == INCBON ? -g.value()[c] : g.value()[c];
    }
    byGroup = {};
    remainders.forEach([&](Key k, int, double v) {
        groupedOf(lineGroups.name(int(k & 0xffffffffu)))[v < 0 ? SOLDAVANS : SOLDLR] += v;
    });
    remainders.clear();
    QVector<QVector<db::Value>> rows;
    rows.reserve(sums.size());
    for (const Grouped &g0 : sums) {
        QVector<db::Value> row = {db::Value::null(), db::Value::fromText(g0.group), g0.account};
        for (double x : g0.sums) row << db::Value::fromNumber(x);
        rows << row;
    }
    return rows;
}

// The rows stored in the scratch table, grouped per group and account by
// the database and written into a copy of the PARTIZI workbook.
void writeRegister(TFInstiintari &w, const QString &grouped, const QString &copy,
                   const QVector<QVector<db::Value>> &rows)
{
    RegisterReportTemplates();
    core::EditableTemplates::SaveResourceToFile(QStringLiteral("PARTIZI"), QStringLiteral("MODEL"), copy);
    w.CreateTable(grouped, tableLayout());
    w.ScratchTable = grouped;
    if (!rows.isEmpty()) db::Engine::global().appendRows(grouped, columnList().split(QStringLiteral(", ")), rows);
    const QString gt = TFInstiintari::Quoted(grouped);
    QStringList selected;
    for (const QString &c : Amounts)
        selected << (c == QLatin1String("INCBON") ? QStringLiteral("-SUM(INCBON) AS INCBON")
                                                  : QStringLiteral("SUM(%1) AS %1").arg(c));
    db::TQuery perAccount;
    w.Open(perAccount,
           {QStringLiteral("SELECT GRUPA, CODCL, ") + selected.join(QStringLiteral(", ")), QStringLiteral("FROM ") + gt,
            QStringLiteral("GROUP BY GRUPA, CODCL"), QStringLiteral("ORDER BY GRUPA, CODCL")});
    TExpXLSOLE &xls = TExpXLSOLE::instance();
    if (!xls.OpenTemplate(copy, false))
        throw ReportStop(QStringLiteral("Modelul \"%1\" nu poate fi deschis.").arg(copy));
    xls.FillFromDataSet(perAccount);
    xls.Finish(true);
    perAccount.Close();
}

} // namespace

bool ReportPartiziRegister(TFInstiintari &w, int p)
{
    return RunReport(w, QStringLiteral("Registru Partizi"), [&](ReportGuard &g) {
        const QString grouped = g.tempFile(QStringLiteral("Partizi"), QStringLiteral(".dbf"));
        QFile::remove(grouped);
        const QString copy = g.tempFile(QStringLiteral("RegPartizi"), QStringLiteral(".xls"));

        PartiziRun run(p);
        run.readTaxpayers();
        run.sumDebts();
        run.sumCarriedBalances();
        run.sumExemptions();
        run.sumDebitSlips();
        run.sumReceipts();
        run.sumBalancesAtReportDate();
        run.readAccounts();
        const QVector<QVector<db::Value>> rows = run.groupedRows();
        run.progress.HideProgress();

        writeRegister(w, grouped, copy, rows);
    });
}

} // namespace enforcement::reports
