// The land comparison: both sides summed in memory, the lists written
// through the debit rows.
#include "register/agricultural/LandComparison.h"
#include "core/ActivityLog.h"
#include "core/CounterReservation.h"
#include "core/money/TaxpayerMoney.h"
#include "data/records/Debit.h"
#include "data/records/DefZone.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "data/records/TaxGroups.h"
#include "platform/FileResolve.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>

namespace reg {

namespace {

// Compares the land taxed with the land in the agricultural register and turns the differences
// into debit rows. differences() adds both sides into one map of groups by roll, kind and category
// text, then lists the groups whose sides are not equal. writeList() picks the listable rows of
// one sign, writes them to the debit table and takes them out of the caller's list. The two are
// tied together: rows written as purchases or sales are read back by the next differences() as
// part of the tax side.
const QString Extra = QStringLiteral("extravilan");
const QString Intra = QStringLiteral("intravilan");

// The kind has to be in the key because some texts, such as "Teren arabil", stand under both
// kinds. The category is keyed by its text, not its number, because a debit row carries only the
// text, in DENUM.
struct Key {
    QString rol, tip, categ;
    bool operator<(const Key &o) const { return std::tie(rol, tip, categ) < std::tie(o.rol, o.tip, o.categ); }
};

// The running sums of one key. The other fields keep the largest value met, so with several
// taxpayers on one roll the group shows the highest idgos.
struct Group {
    qint64 idgos = -1;
    QString localit, numep;
    int nrlin = 0;
    Currency tsup, rsup;
    bool any = false;
};

// A blank field counts as zero and never reaches AsFloat.
Currency stored(db::TQuery &q, const QString &column)
{
    return q.FieldByName(column).AsString().trimmed().isEmpty() ? Currency()
                                                                : Currency::fromStored(q.FieldByName(column).AsFloat());
}

// A register area in square metres as hectares with four decimals: the
// column of the working table keeps four decimals, the rest cut off.
Currency hectares(double m2) { return Currency::fromRaw(qint64(std::trunc(m2))); }

} // namespace

bool LandDifference::listable() const
{
    bool whole = false;
    // The whole text must be a number: "007" passes as 7, while "12A" and a blank roll fail and
    // cannot go on a list.
    const qint64 r = rol.trimmed().toLongLong(&whole);
    return whole && r > 0 && idgos >= 0 && holders == 1;
}

LandComparison::LandComparison(LandComparisonSettings s) : m_s(std::move(s)) {}

// The number is also part of the page's column name: outside, 3 stands for the L3 columns; inside,
// 3 stands for AL3 and 0 for CC. The texts are stored in DENUM of the debit rows, so changing one
// here would cut the rows already written off from their group.
const QVector<LandComparison::Category> &LandComparison::categories()
{
    static const QVector<Category> c = {
        {Extra, 1, "Teren arabil"},
        {Extra, 2, "Pasuni - fanete"},
        {Extra, 3, "Vie pe rod"},
        {Extra, 4, "Vie pana la intrarea pe rod"},
        {Extra, 5, "Livada pe rod"},
        {Extra, 6, "Livada pana la intrarea pe rod"},
        {Extra, 7, "Fond forestier sau alt teren"},
        {Extra, 8, "Teren de constructii"},
        {Extra, 9, "Teren neproductiv"},
        {Extra, 10, "Teren cu apa, fara amenajari piscicole"},
        {Extra, 11, "Teren cu amenajari piscicole"},
        {Intra, 0, "Curti-constructii"},
        {Intra, 1, "Teren arabil"},
        {Intra, 2, "Pasune"},
        {Intra, 3, "Faneata"},
        {Intra, 4, "Vie"},
        {Intra, 5, "Livada"},
        {Intra, 6, "Neproductiv"},
        {Intra, 7, "Padure"},
        {Intra, 8, "Teren cu ape"},
    };
    return c;
}

QString LandComparison::checkFolder() const
{
    // A path of two characters or fewer, such as a bare drive "C:", counts as not chosen.
    if (m_s.registerFolder.size() <= 2) return QStringLiteral("\rAlegeti de la Adminitrare Cale Data Reg.Agr.!");
    if (!platform::existsNoCase(m_s.registerFolder + QStringLiteral("/Cap2b.dbf")))
        return QStringLiteral("\rCalea Data Reg.Agr. ") + m_s.registerFolder + QStringLiteral(" nu este corecta!\r")
               + QStringLiteral("Verificati in Administrare Cale Data Reg.Agr.");
    return {};
}

// Both sides go through add(), in any order, since it only sums and keeps maxima. Holders and
// zones are looked up at the end, when the groups are complete. Nothing is written here.
QVector<LandDifference> LandComparison::differences() const
{
    QMap<Key, Group> groups;
    auto add = [&](const Key &k, qint64 idgos, const QString &localit, const QString &numep, int nrlin, Currency t,
                   Currency r) {
        Group &g = groups[k];
        // The first row sets the field whatever its value; later ones only raise it. That lets the
        // register side pass -1 and empty texts, and the debit rows pass 0 as number, without
        // displacing what the pages gave. A group fed by the register alone keeps idgos -1, which
        // listable() refuses.
        if (!g.any || idgos > g.idgos) g.idgos = idgos;
        if (!g.any || localit > g.localit) g.localit = localit;
        if (!g.any || numep > g.numep) g.numep = numep;
        if (!g.any || nrlin > g.nrlin) g.nrlin = nrlin;
        g.any = true;
        g.tsup += t;
        g.rsup += r;
    };
    const QString data = m_s.dataFolder;
    const QString gospodar = db::quote(platform::resolveIn(data, QStringLiteral("Gospodar.dbf")));

    // The tax side, the pages of every taxpayer.
    for (const auto &[page, tip, zones] : {std::tuple{QStringLiteral("Pag1.dbf"), Extra, QStringLiteral("ABCDE")},
                                           std::tuple{QStringLiteral("Pag4.dbf"), Intra, QStringLiteral("ABCDEF")}}) {
        db::TQuery q;
        // The taxpayer's IDGOS is renamed GID because B.* brings a column IDGOS too. The join is
        // an inner one: a taxpayer without a row in the page adds nothing from it.
        q.SQL.Add("SELECT A.IDGOS AS GID, A.SATUL, A.NUMEP, A.ROL, B.* FROM " + gospodar + " A JOIN "
                  + db::quote(platform::resolveIn(data, page)) + " B ON A.IDGOS=B.IDGOS");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const qint64 id = qint64(q.FieldByName("GID").AsFloat());
            const QString satul = q.FieldByName("SATUL").AsString(), numep = q.FieldByName("NUMEP").AsString(),
                          rol = q.FieldByName("ROL").AsString();
            for (const Category &c : categories()) {
                if (c.tip != tip) continue;
                // Sums one category over its zones: outside, number 1 reads L1A to L1E; inside,
                // number 4 reads AL4A to AL4F and number 0 reads CCA to CCF. With L1A = 1.5 and
                // L1C = 0.25 the group gets 1.75.
                Currency sum;
                for (QChar z : zones)
                    sum += stored(
                        q,
                        c.nrlin == 0
                            ? QStringLiteral("CC%1").arg(z)
                            : (tip == Extra ? QStringLiteral("L%1%2") : QStringLiteral("AL%1%2")).arg(c.nrlin).arg(z));
                add({rol, tip, c.text}, id, satul, numep, c.nrlin, sum, Currency());
            }
        }
    }

    // The register side.
    {
        db::TQuery q;
        q.SQL.Add("SELECT A.ROL, A.ANULAT, B.* FROM "
                  + db::quote(platform::resolveIn(m_s.registerFolder, "Identificare.dbf")) + " A JOIN "
                  + db::quote(platform::resolveIn(m_s.registerFolder, "Cap2a.dbf")) + " B ON A.IDID=B.IDID");
        q.SQL.Add(QStringLiteral("WHERE B.ANUL=%1").arg(m_s.fiscalYear));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            // Cancelled households are skipped here, so a roll that is cancelled in the register
            // shows its whole taxed area as a difference.
            if (q.FieldByName("ANULAT").AsString() == QLatin1String("DA")) continue;
            const QString rol = q.FieldByName("ROL").AsString();
            auto v = [&](const char *col) {
                return q.FieldByName(col).AsString().trimmed().isEmpty() ? 0.0 : q.FieldByName(col).AsFloat();
            };
            // Finds the category's text from its number, so that the key equals the one built from
            // the pages. A pair of kind and number stands once in the list, so a value is added
            // once.
            auto reg = [&](const QString &tip, int nrlin, Currency value) {
                for (const Category &c : categories())
                    if (c.tip == tip && c.nrlin == nrlin)
                        add({rol, tip, c.text}, -1, QString(), QString(), nrlin, {}, value);
            };
            // The yards stay in square metres, as the CC columns hold them, and are not divided.
            reg(Intra, 0, Currency::fromStored(v("INTRA14")));
            // Two calls for one category add up in the same group. Each is cut off separately:
            // 10.6 and 10.6 give 10 + 10, that is 0.0020 ha.
            reg(Intra, 1, hectares(v("INTRA1")));
            reg(Intra, 1, hectares(v("INTRA9")));
            reg(Intra, 2, hectares(v("INTRA2")));
            reg(Intra, 3, hectares(v("INTRA3")));
            reg(Intra, 4, hectares(v("INTRA5")));
            reg(Intra, 5, hectares(v("INTRA8")));
            reg(Intra, 6, hectares(v("INTRA15")));
            reg(Intra, 7, hectares(v("INTRA12")));
            reg(Intra, 8, hectares(v("INTRA16")));
            reg(Extra, 1, hectares(v("EXTRA1")));
            reg(Extra, 1, hectares(v("EXTRA9")));
            reg(Extra, 2, hectares(v("EXTRA2")));
            reg(Extra, 2, hectares(v("EXTRA3")));
            reg(Extra, 3, hectares(v("EXTRA5")));
            reg(Extra, 4, hectares(v("EXTRA4") - v("EXTRA5")));
            reg(Extra, 5, hectares(v("EXTRA8")));
            // The subtraction comes before the cut: 900.5 less 300 is 600.5, kept as 600, that is
            // 0.0600 ha.
            reg(Extra, 6, hectares(v("EXTRA7") - v("EXTRA8")));
            reg(Extra, 7, hectares(v("EXTRA11")));
            reg(Extra, 8, hectares(v("EXTRA14")));
            reg(Extra, 9, hectares(v("EXTRA15")));
            reg(Extra, 10, hectares(v("EXTRA16")));
        }
    }

    // The year's purchases and sales count on the tax side.
    const QString debit = platform::resolveIn(data, QStringLiteral("Debit.dbf"));
    if (db::Engine::global().tableExists(debit)) {
        db::TQuery q;
        q.SQL.Add("SELECT B.IDGOS, B.DENUM, B.CATEG, B.VAL1, B.FISIER, A.ROL, A.NUMEP, A.SATUL FROM " + db::quote(debit)
                  + " B JOIN " + gospodar + " A ON B.IDGOS=A.IDGOS");
        q.SQL.Add(
            QStringLiteral("WHERE ((B.FISIER=\"PAG1\") OR (B.FISIER=\"PAG4\")) AND ((B.CATEG=\"Cumparare\") OR "
                           "(B.CATEG=\"Vanzare\"))"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            // VAL1 is text and may have a decimal comma: "1,25" is read as 1.25. A text that is no
            // number counts as zero and does not stop the comparison.
            Currency v =
                Currency::parse(q.FieldByName("VAL1").AsString().trimmed().replace(',', '.')).value_or(Currency());
            // A sale lowers the taxed area and a purchase raises it. With 1.0 taxed and 1.5 in the
            // register the difference is -0.5; once a purchase of 0.5 is written, the next run
            // finds 1.5 on both sides and no longer lists it.
            if (q.FieldByName("CATEG").AsString() == QLatin1String("Vanzare")) v = -v;
            add({q.FieldByName("ROL").AsString(),
                 q.FieldByName("FISIER").AsString() == QLatin1String("PAG1") ? Extra : Intra,
                 q.FieldByName("DENUM").AsString()},
                qint64(q.FieldByName("IDGOS").AsFloat()), q.FieldByName("SATUL").AsString(),
                q.FieldByName("NUMEP").AsString(), 0, v, {});
        }
    }

    // Holders of each roll, and the zones of the localities.
    QHash<QString, int> holders;
    // Counts rows of Gospodar.dbf, with or without land, because a debit can be written only when
    // the roll points to one taxpayer.
    for (const records::TaxpayerRecord &t :
         records::select<records::TaxpayerRecord>(platform::resolveIn(data, "Gospodar.dbf")))
        ++holders[t.rol];
    QHash<QString, QString> zones;
    const QString defzone = platform::resolveIn(data, QStringLiteral("DefZone.dbf"));
    // Without DefZone.dbf the map stays empty and the default zone is used throughout. When a
    // locality stands twice, its first row counts.
    if (db::Engine::global().tableExists(defzone))
        for (const records::Locality &l : records::select<records::Locality>(defzone))
            if (!zones.contains(l.name)) zones.insert(l.name, l.zone.trimmed());

    QVector<LandDifference> out;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const Currency dif = it->tsup - it->rsup;
        // Equal sides are dropped here, so a listed row has a sign, on which writeList() and the
        // window's buttons rely.
        if (dif.raw() == 0) continue;
        LandDifference d;
        d.idgos = it->idgos;
        d.localit = it->localit;
        d.numep = it->numep;
        d.rol = it.key().rol;
        d.tip = it.key().tip;
        d.categ = it.key().categ;
        d.nrlin = it->nrlin;
        d.tsup = it->tsup;
        d.rsup = it->rsup;
        d.dif = dif;
        d.zona = zones.value(d.localit);
        // Covers a locality that is not in the table, one with a blank zone, and a group known
        // only to the register, whose locality is empty.
        if (d.zona.isEmpty()) d.zona = m_s.defaultZone;
        d.holders = holders.value(d.rol);
        out.append(d);
    }
    // The map orders the categories by text; the list needs them by number. Rows with the same
    // number keep the map's order.
    std::stable_sort(out.begin(), out.end(), [](const LandDifference &a, const LandDifference &b) {
        return std::tie(a.rol, a.tip, a.nrlin) < std::tie(b.rol, b.tip, b.nrlin);
    });
    return out;
}

// The rows should come from differences(), with zone and holders filled. A failure is thrown
// before rows is touched, so the caller can try again with the same list.
int LandComparison::writeList(QVector<LandDifference> &rows, List list, qint64 number, const QDate &today) const
{
    const bool debits = list == List::Debits;
    QVector<int> chosen;
    // The indexes are gathered in rising order, which the removal at the end depends on.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].listable() && (debits ? rows[i].dif.raw() < 0 : rows[i].dif.raw() > 0)) chosen.append(i);
    if (chosen.isEmpty()) return 0;
    const QString server = QStringLiteral("Server");
    // Nothing written: the ids go back when nobody took later ones.
    core::CounterReservation taken;
    // One block of ids is taken for the whole list: with 3 rows and a first id of 50 the rows get
    // 50, 51 and 52.
    const qint64 first = taken.take(server, QStringLiteral("IDDEB"), int(chosen.size()));
    QVector<records::DebitRow> out;
    qint64 id = first;
    for (int i : chosen) {
        const LandDifference &d = rows[i];
        records::DebitRow r;
        r.iddeb = id++;
        r.idgos = d.idgos;
        const bool outside = d.tip == Extra;
        r.grupa = outside ? records::OuterLandTax : records::InnerLandTax;
        r.fisier = outside ? QStringLiteral("PAG1") : QStringLiteral("PAG4");
        r.docjus = debits ? QStringLiteral("BD") : QStringLiteral("BS");
        r.nr = number;
        r.categ = debits ? QStringLiteral("Cumparare") : QStringLiteral("Vanzare");
        r.denum = d.categ;
        r.dindata = today;
        r.pendata = today.addMonths(1);
        // Names the page column that the row changes, built as differences() builds it: category 1
        // in zone B is L1B outside and AL1B inside, and the yards are CCB.
        r.camp[0] = outside ? QStringLiteral("L%1%2").arg(d.nrlin).arg(d.zona)
                            : (d.nrlin != 0 ? QStringLiteral("AL%1%2").arg(d.nrlin).arg(d.zona)
                                            : QStringLiteral("CC%1").arg(d.zona));
        // The amount is positive in both lists; the direction stands in CATEG. A difference of
        // -0.5 is written as a purchase of 0.5.
        r.val[0] = (debits ? -d.dif : d.dif).toPlainString();
        r.sumaini = 0;
        r.sumac = 0;
        out.append(r);
    }
    const QString action = QStringLiteral("A fost adaugat ") + (debits ? "BD " : "BS ") + QString::number(number)
                           + QStringLiteral(" diferente Birlova-RA.");
    // The line in the transaction of the rows, as a money operation writes
    // its own: the debits' table held as every writer of money rows holds it.
    core::ActivityLog::EnsureDataLog();
    {
        // The rows and their log line are kept or lost together. If anything throws before the
        // commit, the reserved ids are not committed either, because that comes last.
        db::Engine::Transaction tx(db::Engine::global());
        core::MoneyTables(core::MoneyTables::Debits).with(core::ActivityLog::dataLogPath()).lock();
        core::ActivityLog::LogInDataFolder(QString(), action);
        core::TaxpayerMoney::appendDebits(out);
        tx.commit();
        taken.commit();
    }
    // Outside the transaction and after it, so this computer's log gets no line for a list that
    // failed.
    core::ActivityLog::LogOnThisComputer(QString(), action);
    // Goes from the last index down, so the ones still to be removed stay valid: for 1 and 4, row
    // 4 goes first and row 1 has not moved.
    for (int k = int(chosen.size()) - 1; k >= 0; --k) rows.removeAt(chosen[k]);
    return int(chosen.size());
}

} // namespace reg
