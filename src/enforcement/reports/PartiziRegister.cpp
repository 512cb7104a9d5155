// The Partizi register: the year's movements (each source table read once)
// and the balances of every taxpayer at the report date, summed in memory
// per roll number and group with its budget account and written in one
// append, then grouped per group and account into PARTIZI.
#include "enforcement/reports/PartiziRegister.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/EditableTemplates.h"
#include "core/ui/Contor.h"
#include "documents/ExpXLSOLE.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/ListAmounts.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QFile>
#include <QCoreApplication>
#include <QLabel>
#include <QHash>
#include <QMap>
#include <array>
#include <cmath>

namespace enforcement::reports {

namespace {

// Indexes the persons, reads the year's tables into small Statement maps and folds those into one
// totals map, adds the balances computed per taxpayer, then turns the totals into rows of a
// scratch table. A grouping query over that table fills the workbook. The position of a name in
// Amounts ties the steps together: the column list, the table layout, the two enums and the
// 17-slot Sums arrays share this order, so a new amount must be placed in all of them.
const QStringList Amounts = {"LRAVANS", "LR",       "LRMAJ",  "DEBIT",  "BD",      "BS",      "INCDEB",  "INCBON",  "INCLR",
                             "INCMAJC", "INCMAJLR", "INCFD",  "INCNUM", "SOLDDEB", "SOLDMAJ", "SOLDAVANS", "SOLDLR"};

// The names follow the order in which each row's values are built later. The text is split again
// on a comma and a space when the rows are appended, so that separator must stay.
QString columnList()
{
    return QStringLiteral("ROL, GRUPA, CODCL, ") + Amounts.join(QStringLiteral(", "));
}

// The join puts a type only between two names, so the last amount gets its type from the closing
// literal. The widths 9 and 60 are the same ones used to cut roll number and group before storing.
QString tableLayout()
{
    return QStringLiteral("ROL CHAR(9), GRUPA CHAR(60), CODCL CHAR(24), ")
           + Amounts.join(QStringLiteral(" DECIMAL(10,0), ")) + QStringLiteral(" DECIMAL(10,0)");
}

} // namespace

// The argument p picks the taxpayers: 1 for FIZICA, 2 for JURIDICA, 3 for both. With 3 no budget
// accounts are looked up and the account column holds "-". All the work runs inside the function
// given to RunReport, so leaving it early goes through that call.
bool ReportPartiziRegister(TFInstiintari &w, int p)
{
    return RunReport(w, QStringLiteral("Registru Partizi"), [&](ReportGuard &g) {
        const QString grouped = g.tempFile(QStringLiteral("Partizi"), QStringLiteral(".dbf"));
        QFile::remove(grouped);
        const QString copy = g.tempFile(QStringLiteral("RegPartizi"), QStringLiteral(".xls"));

        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez..."));
        // Four steps match the four StepIt calls of the first phase: after the opening balances,
        // the exemptions, the debits and the receipts. The bar gets a new range for the balances.
        progress.Bar->setMaximum(4);
        progress.ShowProgress();

        // The same choice is needed in two spellings, because the taxpayers' table stores the kind
        // as a word and the receipts store a letter. An empty text means no filter.
        const QString tip = p == 1 ? QStringLiteral("FIZICA") : p == 2 ? QStringLiteral("JURIDICA") : QString();
        const QString tipF = p == 1 ? QStringLiteral("F") : p == 2 ? QStringLiteral("J") : QString();
        const QDate y0(core::FiscalYear.toInt(), 1, 1);
        const QString gospodar = TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"));

        // The year's movements, each source read once and summed in memory
        // per roll number and group; a taxpayer missing from the taxpayers'
        // table counts under no roll number when both kinds are listed.
        struct Person { bool hasRol; QString rol; };
        // Each id maps to a list, so an id found on two rows yields two persons and its movements
        // count for both. A row with a null id goes into allPeople but cannot be found by id.
        QHash<qint64, QVector<Person>> people;
        QVector<Person> allPeople;
        {
            db::TQuery g0;
            g0.SQL.Add(QStringLiteral("SELECT IDGOS, ROL, TIP FROM ") + gospodar);
            g0.Open();
            db::TField &id = g0.FieldByName(QStringLiteral("IDGOS")), &rol = g0.FieldByName(QStringLiteral("ROL")),
                       &tp = g0.FieldByName(QStringLiteral("TIP"));
            for (g0.First(); !g0.Eof(); g0.Next()) {
                // Under a filter a null kind is left out, as a SQL comparison with null would do.
                if (!tip.isEmpty() && (tp.IsNull() || tp.AsString() != tip)) continue;
                const Person person{!rol.IsNull(), rol.AsString()};
                allPeople << person;
                if (!id.IsNull()) people[id.AsInteger()] << person;
            }
        }
        const int nCols = int(Amounts.size());
        // These positions run from 0 to 12; the four balance columns continue at 13 in a second
        // enum further down.
        enum { LRAVANS, LR, LRMAJ, DEBIT, BD, BS, INCDEB, INCBON, INCLR, INCMAJC, INCMAJLR, INCFD, INCNUM };
        using Key = QPair<QPair<bool, QString>, QString>;
        using Sums = std::array<double, 17>;
        // The bool in the key keeps a null roll number apart from an empty one. As a hash has no
        // useful order, the vector beside it records when each key first appeared.
        QHash<Key, Sums> totals;
        QVector<Key> order;
        // One statement's sums, each rounded to whole lei as its row is stored.
        struct Statement { QHash<Key, Sums> sums; };
        auto fold = [&](const Statement &st) {
            for (auto it = st.sums.begin(); it != st.sums.end(); ++it) {
                auto t0 = totals.find(it.key());
                if (t0 == totals.end()) { t0 = totals.insert(it.key(), Sums{}); order << it.key(); }
                // Rounding happens once per statement, not once at the end, so the split into
                // statements affects the result. Amounts of 10.4 and 10.4 give 21 within one
                // statement, but 10 + 10 = 20 when they come from two.
                for (int c = 0; c < nCols; ++c) (*t0)[c] += std::round(it.value()[c]);
            }
        };
        auto add = [](Statement &st, const Key &k, int col, double v) {
            auto it = st.sums.find(k);
            if (it == st.sums.end()) it = st.sums.insert(k, Sums{});
            (*it)[col] += v;
        };
        // The taxpayers of a source row: its own, or none when both kinds go.
        auto owners = [&](const db::TField &id) {
            QVector<Person> out;
            if (!id.IsNull()) {
                const auto it = people.constFind(id.AsInteger());
                if (it != people.constEnd()) return *it;
            }
            // When a filter is set, the index holds only persons of that kind, so an id of the
            // other kind is not found. The empty list returned then drops the row instead of
            // counting it under no roll number.
            if (tip.isEmpty()) out << Person{false, QString()};
            return out;
        };
        auto keyOf = [](const Person &o, const QString &grupa) { return Key{{o.hasRol, o.rol}, grupa}; };
        // Returns false and leaves v alone on null, which lets the callers tell a missing amount
        // from a real 0.
        auto num = [](const db::TField &f, double &v) { if (f.IsNull()) return false; v = f.AsFloat(); return true; };
        auto open = [](db::TQuery &q0, const QString &sql) { q0.SQL.Add(sql); q0.Open(); };

        {
            // Five separate statements are filled in one pass over the table, so that each kind of
            // movement is rounded on its own.
            Statement lrAvans, lr, debit, bd, bs;
            db::TQuery d;
            open(d, QStringLiteral("SELECT IDGOS, GRUPA, DINDATA, RESTINI, SUMA2, REDUC FROM ")
                        + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf")));
            db::TField &id = d.FieldByName(QStringLiteral("IDGOS")), &gr = d.FieldByName(QStringLiteral("GRUPA")),
                       &din = d.FieldByName(QStringLiteral("DINDATA")), &restini = d.FieldByName(QStringLiteral("RESTINI")),
                       &suma2 = d.FieldByName(QStringLiteral("SUMA2")), &reduc = d.FieldByName(QStringLiteral("REDUC"));
            QSet<QString> mainKinds;
            for (int k = 0; k < 4; ++k) mainKinds << core::TaxKindNames[k];
            for (d.First(); !d.Eof(); d.Next()) {
                if (gr.IsNull()) continue;
                const QString grupa = gr.AsString();
                const QDate date = din.IsNull() ? QDate() : din.AsDateTime();
                double r = 0, s = 0, rd = 0;
                const bool hasR = num(restini, r), hasS = num(suma2, s), hasRd = num(reduc, rd);
                for (const Person &o : owners(id)) {
                    const Key k = keyOf(o, grupa);
                    // Earlier years count only when both amounts are present and the group is not
                    // a main tax. The sign of the sum picks the column: 100 and 20 give 120 in LR,
                    // 100 and -130 give -30 in LRAVANS, and a sum of 0 adds nothing.
                    if (date.isValid() && date < y0 && hasR && hasS && !mainKinds.contains(grupa)) {
                        if (r + s < 0) add(lrAvans, k, LRAVANS, r + s);
                        if (r + s > 0) add(lr, k, LR, r + s);
                    }
                    // Rows dated exactly 1 January are the year's opening debit, and a null amount
                    // still creates the line with 0. Later rows count as increases in BD or, from
                    // REDUC, as decreases in BS, where a reduction of 40 is stored as -40.
                    if (date.isValid() && date == y0) add(debit, k, DEBIT, hasS ? s : 0);
                    if (date.isValid() && date > y0 && hasS && s > 0) add(bd, k, BD, s);
                    if (date.isValid() && date > y0 && hasRd && rd > 0) add(bs, k, BS, -rd);
                }
            }
            d.Close();
            fold(lrAvans);
            fold(lr);
            Statement sold;
            db::TQuery sc;
            open(sc, QStringLiteral("SELECT IDGOS, GRUPA, DEPOZI, DATORI, MAJORI FROM ")
                         + TFInstiintari::DataTable(QStringLiteral("SoldCalc.dbf")));
            db::TField &sid = sc.FieldByName(QStringLiteral("IDGOS")), &sgr = sc.FieldByName(QStringLiteral("GRUPA")),
                       &dep = sc.FieldByName(QStringLiteral("DEPOZI")), &dat = sc.FieldByName(QStringLiteral("DATORI")),
                       &maj = sc.FieldByName(QStringLiteral("MAJORI"));
            for (sc.First(); !sc.Eof(); sc.Next()) {
                if (sgr.IsNull()) continue;
                for (const Person &o : owners(sid)) {
                    const Key k = keyOf(o, sgr.AsString());
                    // The sign is turned so that advances are negative here too, like those taken
                    // from the debts above: a deposit of 50 becomes -50.
                    add(sold, k, LRAVANS, -dep.AsFloat());
                    add(sold, k, LR, dat.AsFloat());
                    add(sold, k, LRMAJ, maj.AsFloat());
                }
            }
            sc.Close();
            fold(sold);
            progress.StepIt();
            fold(debit);

            // The exemptions: every taxpayer gets a line per main tax, 0 when exempt of nothing.
            const QStringList exemptions[4] = {{"SCCLAD"}, {"SCCC", "SCTI"}, {"SCTE"}, {"SCAUTO"}};
            Statement ex[4];
            for (int k = 0; k < 4; ++k)
                for (const Person &o : allPeople) add(ex[k], keyOf(o, core::TaxKindNames[k]), DEBIT, 0);
            db::TQuery v;
            open(v, QStringLiteral("SELECT IDGOS, SCCLAD, SCCC, SCTI, SCTE, SCAUTO FROM ")
                        + TFInstiintari::DataTable(QStringLiteral("ScVeterani.dbf")));
            db::TField &vid = v.FieldByName(QStringLiteral("IDGOS"));
            for (v.First(); !v.Eof(); v.Next()) {
                const QVector<Person> os = owners(vid);
                for (int k = 0; k < 4; ++k) {
                    double sum = 0;
                    bool present = true;
                    for (const QString &c : exemptions[k]) {
                        double x = 0;
                        // The call to num stands before the test so that the column is read either
                        // way. One null makes the whole tax count as 0: 50 in SCCC with a null
                        // SCTI gives 0, not 50.
                        present = num(v.FieldByName(c), x) && present;
                        sum += x;
                    }
                    for (const Person &o : os) {
                        const Key key = keyOf(o, core::TaxKindNames[k]);
                        // An exemption raises the debit and lowers it again as a decrease. An
                        // exemption of 200 gives +200 in DEBIT and -200 in BS, so both stay
                        // visible while their sum is unchanged.
                        add(ex[k], key, DEBIT, present ? sum : 0);
                        add(ex[k], key, BS, present ? -sum : 0);
                    }
                }
            }
            v.Close();
            for (const Statement &e : ex) fold(e);
            progress.StepIt();

            Statement debBd, debBs;
            db::TQuery b;
            open(b, QStringLiteral("SELECT IDGOS, GRUPA, SUMAINI FROM ") + TFInstiintari::DataTable(QStringLiteral("Debit.dbf")));
            db::TField &bid = b.FieldByName(QStringLiteral("IDGOS")), &bgr = b.FieldByName(QStringLiteral("GRUPA")),
                       &ini = b.FieldByName(QStringLiteral("SUMAINI"));
            for (b.First(); !b.Eof(); b.Next()) {
                double x = 0;
                if (bgr.IsNull() || !num(ini, x) || x == 0) continue;
                // The sign chooses statement and column together: 80 goes to BD, and -80 goes to
                // BS with its minus, the same sign that the reductions have there.
                for (const Person &o : owners(bid)) add(x > 0 ? debBd : debBs, keyOf(o, bgr.AsString()), x > 0 ? BD : BS, x);
            }
            b.Close();
            fold(debBd);
            fold(debBs);
            // These two were filled in the first pass and are folded only now. Whole numbers are
            // being added, so the sequence of folds does not alter the totals, only the order in
            // which new keys are recorded.
            fold(bd);
            fold(bs);
            progress.StepIt();
        }

        {
            Statement paid, fd, numbered;
            db::TQuery c;
            open(c, QStringLiteral("SELECT IDGOS, ROL, GRUPA, TIP, TIPF, CURENT, DEPOZIT, REDUCERE, RESTANTA, MAJOR, "
                                   "MAJOREST, TOTAL FROM ")
                        + TFInstiintari::DataTable(QStringLiteral("Chitante.dbf")));
            db::TField &cid = c.FieldByName(QStringLiteral("IDGOS")), &crol = c.FieldByName(QStringLiteral("ROL")),
                       &cgr = c.FieldByName(QStringLiteral("GRUPA")), &ctip = c.FieldByName(QStringLiteral("TIP")),
                       &ctipf = c.FieldByName(QStringLiteral("TIPF")), &cur = c.FieldByName(QStringLiteral("CURENT")),
                       &dep = c.FieldByName(QStringLiteral("DEPOZIT")), &red = c.FieldByName(QStringLiteral("REDUCERE")),
                       &rest = c.FieldByName(QStringLiteral("RESTANTA")), &maj = c.FieldByName(QStringLiteral("MAJOR")),
                       &majr = c.FieldByName(QStringLiteral("MAJOREST")), &tot = c.FieldByName(QStringLiteral("TOTAL"));
            for (c.First(); !c.Eof(); c.Next()) {
                if (cgr.IsNull() || ctip.IsNull()) continue;
                // Receipts are filtered by their own TIPF and keyed by their own roll number. The
                // index of persons is not consulted, so a receipt counts even if its taxpayer is
                // not in it.
                if (!tipF.isEmpty() && (ctipf.IsNull() || ctipf.AsString() != tipF)) continue;
                const QString t0 = ctip.AsString();
                const bool cv = t0 == QStringLiteral("C") || t0 == QStringLiteral("V");
                const Key k{{!crol.IsNull(), crol.AsString()}, cgr.AsString()};
                double x = 0, y = 0, z = 0;
                if (cv && !cid.IsNull() && cid.AsFloat() >= 0) {
                    // A current payment of 100 with a deposit of 20 and a reduction of 10 gives
                    // 110. If one of the three is null the result is 0, while the columns below
                    // are still added separately.
                    add(paid, k, INCDEB, num(cur, x) && num(dep, y) && num(red, z) ? x + y - z : 0);
                    add(paid, k, INCBON, red.AsFloat());
                    add(paid, k, INCLR, rest.AsFloat());
                    add(paid, k, INCMAJC, maj.AsFloat());
                    add(paid, k, INCMAJLR, majr.AsFloat());
                }
                // An id of exactly -1 sends the receipt's total to INCFD, and such a row cannot
                // also match the test above, which needs an id of 0 or more.
                if (cv && !cid.IsNull() && cid.AsFloat() == -1) add(fd, k, INCFD, tot.AsFloat());
                // This test stands apart from the two above: a receipt of type C counts its total
                // here whatever its id, even a null one. INCNUM therefore overlaps the other
                // payment columns and is not a further part of them.
                if (t0 == QStringLiteral("C")) add(numbered, k, INCNUM, tot.AsFloat());
            }
            c.Close();
            fold(paid);
            fold(fd);
            fold(numbered);
            progress.StepIt();
        }

        // Balances at the report date, capped at 31 December.
        QDate r = platform::Clock::today();
        const QDate yearEnd(core::FiscalYear.toInt(), 12, 31);
        // A report run in March for the previous fiscal year is thus computed at the end of that
        // year. A date before the year's end is left as it is.
        if (r > yearEnd) r = yearEnd;
        QStringList select = {QStringLiteral("SELECT IDGOS, ROL, TIP, NOTAX"), QStringLiteral("FROM ") + gospodar};
        if (!tip.isEmpty()) select << QStringLiteral("WHERE TIP=") + db::quote(tip);
        select << QStringLiteral("ORDER BY IDGOS");
        db::TQuery q;
        for (const QString &l : select) q.SQL.Add(l);
        q.Open();
        // One step stands for 100 taxpayers, as in the recNo test at the end of the loop: 1250
        // taxpayers give a maximum of 12 and 12 steps.
        progress.Bar->setMaximum(q.RecordCount() / 100);
        progress.Bar->setPosition(0);
        enum { SOLDDEB = 13, SOLDMAJ, SOLDAVANS, SOLDLR };
        Statement balances;
        // Built once before the loop; each taxpayer's rows are then taken from it by id, with no
        // new reading set up per taxpayer in this loop.
        const records::RowsByTaxpayer owed(DataFolderAmountTables());
        int recNo = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            ++recNo;
            const QString rol = q.FieldByName(QStringLiteral("ROL")).AsString();
            const AmountsAtDate due = ComputeAmountsDue(owed.of(q.FieldByName(QStringLiteral("IDGOS")).AsInteger()),
                                                        q.FieldByName(QStringLiteral("TIP")).AsString() == QStringLiteral("FIZICA"),
                                                        r, q.FieldByName(QStringLiteral("NOTAX")).AsString() == QStringLiteral("DA"),
                                                        false);
            const TaxpayerAmounts a = ReadTaxpayerAmounts(due, DebitIncrease::Computed, r);
            // A main tax owing nothing still counts its debit lines.
            for (const ListMainTaxRow &row : a.mainTaxes) {
                if (row.values.deplata == 0 && !row.hasDebits) continue;
                const taxes::ListSplit s = taxes::SplitMainTax(row.values);
                // The key claims a roll number even when the text is empty. The pass that builds
                // the stored lines later turns a blank one into none, which joins these lines with
                // the movements that had no roll number.
                const Key k{{true, rol}, row.group};
                add(balances, k, SOLDMAJ, double(s.maj));
                add(balances, k, SOLDLR, double(s.ram));
                // A balance of 0 or less is booked as an advance with its sign turned, so an avans
                // of 50 is stored as -50. From 1 upwards the current part goes to SOLDDEB instead.
                if (s.balance < 1) add(balances, k, SOLDAVANS, double(-s.avans));
                else add(balances, k, SOLDDEB, double(s.cur));
            }
            for (const ListFeeRow &f : a.fees) {
                if (f.deplata == 0) continue;
                const Key k{{true, rol}, f.group};
                add(balances, k, SOLDLR, double(f.rest1));
                // Since 0 was skipped above, below 1 means negative here. Unlike the main taxes,
                // cur1 is added with the sign it already has.
                if (f.deplata < 1) add(balances, k, SOLDAVANS, double(f.cur1));
                else add(balances, k, SOLDDEB, double(f.cur1));
            }
            if (recNo % 100 == 0) {
                progress.StepIt();
                // Lets the window repaint during a long run. The test for an application object
                // allows the report to run without one.
                if (QCoreApplication::instance()) QCoreApplication::processEvents();
            }
        }
        q.Close();
        fold(balances);
        // The budget account of each group: the largest code listed for it.
        QHash<QString, QString> accounts;
        if (p != 3) {
            db::TQuery c;
            open(c, QStringLiteral("SELECT GRUPA, ") + (p == 1 ? QStringLiteral("CODCLF") : QStringLiteral("CODCLJ"))
                        + QStringLiteral(" AS COD FROM ") + TFInstiintari::DataTable(QStringLiteral("CODCL.dbf")));
            db::TField &gr = c.FieldByName(QStringLiteral("GRUPA")), &cod = c.FieldByName(QStringLiteral("COD"));
            for (c.First(); !c.Eof(); c.Next()) {
                if (gr.IsNull() || cod.IsNull()) continue;
                const auto it = accounts.find(gr.AsString());
                if (it == accounts.end()) accounts.insert(gr.AsString(), cod.AsString());
                else if (cod.AsString() > *it) *it = cod.AsString();
            }
        }
        // The lines per roll number and group as the table holds them
        // (its widths, an empty text stored as none), lines of no group
        // left out, a negative remainder moved to the advances.
        QHash<Key, Sums> lines;
        QVector<Key> lineOrder;
        for (const Key &k : order) {
            if (k.second.trimmed().isEmpty()) continue;
            // Cutting to the column widths can make two keys equal, and their sums are then added
            // in one line: 1234567891 and 1234567892 both become 123456789. A roll number of
            // blanks is treated as none.
            const QString rol = k.first.second.left(9);
            const bool hasRol = k.first.first && !rol.trimmed().isEmpty();
            const Key stored{{hasRol, hasRol ? rol : QString()}, k.second.left(60)};
            auto it = lines.find(stored);
            if (it == lines.end()) { it = lines.insert(stored, Sums{}); lineOrder << stored; }
            const Sums &v = totals[k];
            for (int c = 0; c < nCols; ++c) (*it)[c] += v[c];
        }
        QVector<QVector<db::Value>> rows;
        rows.reserve(lineOrder.size());
        for (const Key &k : lineOrder) {
            Sums v = lines.value(k);
            // INCBON is stored with its sign turned and the grouping query turns it back: 10 is
            // stored as -10 and appears as 10. The two places must change together.
            v[INCBON] = -v[INCBON];
            // An LR balance of -30 with advances of -20 becomes 0 and -50. This has to happen per
            // line, before the grouping: summed first, the -30 of one taxpayer would be hidden by
            // the 100 of another and show as 70.
            if (v[SOLDLR] < 0) {
                v[SOLDAVANS] += v[SOLDLR];
                v[SOLDLR] = 0;
            }
            // The lookup uses the group as cut to 60 characters, and a group without a listed code
            // gets a null account.
            const auto account = accounts.constFind(k.second);
            QVector<db::Value> row = {k.first.first ? db::Value::fromText(k.first.second) : db::Value::null(),
                                      db::Value::fromText(k.second),
                                      p == 3 ? db::Value::fromText(QStringLiteral("-"))
                                      : account != accounts.constEnd() ? db::Value::fromText(*account)
                                                                       : db::Value::null()};
            for (double x : v) row << db::Value::fromNumber(x);
            rows << row;
        }
        progress.HideProgress();

        RegisterReportTemplates();
        // The model is written to a temporary copy, and that copy is what gets opened and filled
        // below.
        core::EditableTemplates::SaveResourceToFile(QStringLiteral("PARTIZI"), QStringLiteral("MODEL"), copy);
        w.CreateTable(grouped, tableLayout());
        w.ScratchTable = grouped;
        // With no rows the append is skipped, but the query and the workbook still run on the
        // empty table.
        if (!rows.isEmpty()) db::Engine::global().appendRows(grouped, columnList().split(QStringLiteral(", ")), rows);
        const QString gt = TFInstiintari::Quoted(grouped);
        QStringList selected;
        for (const QString &c : Amounts)
            selected << (c == QLatin1String("INCBON") ? QStringLiteral("-SUM(INCBON) AS INCBON")
                                                      : QStringLiteral("SUM(%1) AS %1").arg(c));
        db::TQuery sums;
        // Grouping drops the roll number, so all taxpayers of a group and account end up in one
        // row. The columns come out as group, account and then the amounts in the order of
        // Amounts.
        w.Open(sums, {QStringLiteral("SELECT GRUPA, CODCL, ") + selected.join(QStringLiteral(", ")),
                      QStringLiteral("FROM ") + gt, QStringLiteral("GROUP BY GRUPA, CODCL"),
                      QStringLiteral("ORDER BY GRUPA, CODCL")});
        TExpXLSOLE &xls = TExpXLSOLE::instance();
        // A model that cannot be opened ends the report by an exception whose message names the
        // file, before anything is filled in.
        if (!xls.OpenTemplate(copy, false))
            throw ReportStop(QStringLiteral("Modelul \"%1\" nu poate fi deschis.").arg(copy));
        xls.FillFromDataSet(sums);
        xls.Finish(true);
        sums.Close();
    });
}

} // namespace enforcement::reports
