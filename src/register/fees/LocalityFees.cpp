// Fees put on every taxpayer of a locality.
#include "register/fees/LocalityFees.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/CounterReservation.h"
#include "core/money/TaxpayerMoney.h"
#include "data/records/Datorii.h"
#include "data/records/Gospodar.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/LocalityFee.h"
#include "widgets/CNPEdit.h"

namespace reg {

// Charges a fee to the taxpayers of one locality, or sets a fixed quantity on their declarations
// with a single UPDATE. For a charge, candidates() reads one row per taxpayer with its building
// totals, filtered() narrows the rows in memory, and addFee() turns each row left into a line of
// Datorii.dbf. Ids are reserved as one block before the lines are built, and are confirmed only
// after the transaction that writes them.
const QStringList &LocalityFees::OtherFees()
{
    static const QStringList f = {"Concesionari", "Iluminat", "Salubritate", "PSI", "Paza", "Vehicule lente"};
    return f;
}

QVector<FeeCandidate> LocalityFees::candidates(const QString &locality)
{
    db::TQuery q;
    q.SQL.Add(
        QStringLiteral("SELECT G.IDGOS, G.ROL, G.CNP, G.NRPERS, G.TIP, COUNT(P.IDCLAD) AS NRC, "
                       "SUM(P.SUPRAFD) AS SUPRAFD"));
    // The join keeps taxpayers without a building: their P columns are null, so they pass the
    // DATAVANZ test below, and COUNT(P.IDCLAD) gives them 0. Buildings without a taxpayer have no
    // SATUL and fall out in the WHERE.
    q.SQL.Add("FROM " + db::quote(core::dataFile<records::TaxpayerRecord>()) + " G FULL JOIN "
              + db::quote(core::dataFile<records::BuildingRow>()) + " P ON G.IDGOS=P.IDGOS");
    // A sale date before 1901 counts as no date at all, just like a null one.
    q.SQL.Add("WHERE G.SATUL=? AND (P.DATAVANZ IS NULL OR P.DATAVANZ<\"01.01.1901\" OR P.DATAVANZ>"
              + db::quote(core::YearStartText()) + ")");
    q.SQL.Add(QStringLiteral("GROUP BY G.IDGOS, G.ROL, G.CNP, G.NRPERS, G.TIP"));
    q.Params.Add(db::Value::fromText(locality));
    q.Open();
    QVector<FeeCandidate> out;
    out.reserve(q.RecordCount());
    const int cId = q.FieldByName(QStringLiteral("IDGOS")).Index(), cRol = q.FieldByName(QStringLiteral("ROL")).Index(),
              cCnp = q.FieldByName(QStringLiteral("CNP")).Index(),
              cPers = q.FieldByName(QStringLiteral("NRPERS")).Index(),
              cTip = q.FieldByName(QStringLiteral("TIP")).Index(), cNrc = q.FieldByName(QStringLiteral("NRC")).Index(),
              cSup = q.FieldByName(QStringLiteral("SUPRAFD")).Index();
    for (int r = 0; r < q.rowCount(); ++r) {
        FeeCandidate c;
        c.idgos = qint64(q.valueAt(r, cId).number);
        c.rol = q.valueAt(r, cRol).text;
        c.cnp = q.valueAt(r, cCnp).text;
        c.nrpers = qint64(q.valueAt(r, cPers).number);
        c.tip = q.valueAt(r, cTip).text;
        c.nrc = qint64(q.valueAt(r, cNrc).number);
        c.suprafd = Currency::fromStored(q.valueAt(r, cSup).number);
        out.append(c);
    }
    return out;
}

QVector<FeeCandidate> LocalityFees::filtered(QVector<FeeCandidate> rows, const FeeFilters &f,
                                             const FeeProgress &progress)
{
    // The predicate says which rows go, not which stay; the order of the remaining rows is kept.
    const auto drop = [&rows](const std::function<bool(const FeeCandidate &)> &out) {
        rows.erase(std::remove_if(rows.begin(), rows.end(), out), rows.end());
    };
    if (f.withBuildings) drop([](const FeeCandidate &c) { return c.nrc == 0; });
    // perArea has no effect without withBuildings, and addFee combines the two flags in the same
    // way.
    if (f.withBuildings && f.perArea) drop([](const FeeCandidate &c) { return c.suprafd == Currency(); });
    if (f.perMember) drop([](const FeeCandidate &c) { return c.nrpers == 0 || c.tip == QLatin1String("JURIDICA"); });
    if (f.noMembers) drop([](const FeeCandidate &c) { return c.nrpers > 0; });
    // The codes are read one by one under the progress window.
    int seen = 0;
    // The age and sex filters share this counter by reference, so the steps run on from one row to
    // the next whatever copies the algorithm makes of the predicate.
    const auto tick = [&] {
        if (++seen % 100 == 0 && progress.step) progress.step();
    };
    // The maximum is in hundreds of rows, taken after the cheaper filters: 250 rows give a maximum
    // of 2, with steps at rows 100 and 200.
    if ((f.byAge || f.bySex) && progress.start)
        progress.start(QStringLiteral("Calculez varsta..."), int(rows.size()) / 100);
    if (f.byAge)
        drop([&f, &tick](const FeeCandidate &c) {
            tick();
            // A blank or invalid code drops the taxpayer before a birth date is read from it. Both
            // ends of the birth range are included.
            if (c.cnp.trimmed().isEmpty() || !widgets::TCNPEdit::corect(c.cnp, false)) return true;
            const QDate born = widgets::TCNPEdit::nascutLa(c.cnp);
            return !(f.bornFrom <= born && born <= f.bornTo);
        });
    if (f.bySex)
        drop([&f, &tick, byAge = f.byAge](const FeeCandidate &c) {
            // When the age filter ran, it has already counted the rows, so counting again would
            // overrun the maximum.
            if (!byAge) tick();
            const bool female = widgets::TCNPEdit::sex(c.cnp) == QLatin1String("feminin");
            return female != f.female;
        });
    return rows;
}

int LocalityFees::addFee(const QString &locality, const QString &fee, Currency value, const QDate &date,
                         const FeeFilters &f, const FeeProgress &progress)
{
    const QVector<FeeCandidate> rows = filtered(candidates(locality), f, progress);
    // Returns before any id is reserved. The filters may have opened the progress window, so it is
    // hidden here too.
    if (rows.isEmpty()) {
        if (progress.hide) progress.hide();
        return 0;
    }
    if (progress.start) progress.start(QStringLiteral("Adaug taxa..."), int(rows.size()) / 100);
    const QString section = QStringLiteral("SERVER"), key = QStringLiteral("IDDAT");
    // Nothing written: the ids go back when nobody took later ones.
    core::CounterReservation taken;
    // One block covers all the rows, and row i gets first + i: three rows starting at 501 become
    // 501, 502 and 503.
    const qint64 first = taken.take(section, key, int(rows.size()));
    QVector<records::DebtRow> lines;
    lines.reserve(rows.size());
    const bool perArea = f.withBuildings && f.perArea;
    for (int i = 0; i < rows.size(); ++i) {
        const FeeCandidate &c = rows[i];
        const taxes::FeeLine line = taxes::LocalityFee(value, c.nrpers, c.suprafd, f.perMember, perArea);
        records::DebtRow d;
        d.iddat = first + i;
        d.idgos = c.idgos;
        d.rol = c.rol;
        d.dindata = date;
        d.satul = locality;
        d.grupa = fee;
        d.denum = fee;
        d.nr = 0;
        // This mark is what ManualTaxStore::lines selects on, so the new lines appear among the
        // manual taxes.
        d.tip = QStringLiteral("M");
        // Both amounts start equal, which means that nothing has been collected yet.
        d.suma = d.suma2 = line.suma;
        d.um = line.um;
        d.cant = line.cant;
        lines.append(d);
        if ((i + 1) % 100 == 0 && progress.step) progress.step();
    }
    // All the lines or none: a repeat after a failure never charges twice.
    try {
        db::Engine::Transaction tx(db::Engine::global());
        core::TaxpayerMoney::appendDebtLines(lines);
        tx.commit();
        // Comes after tx.commit(), so a failed write leaves the ids unconfirmed.
        taken.commit();
    } catch (...) {
        // The window is closed before the exception goes on to the caller, as the hide below is
        // not reached.
        if (progress.hide) progress.hide();
        throw;
    }
    if (progress.hide) progress.hide();
    return int(rows.size());
}

void LocalityFees::setFixedQuantity(const QString &locality, int k, qint64 q)
{
    db::TQuery u;
    // A column name cannot be a bound parameter, so k goes into the text; it follows OtherFees()
    // counted from 1, so 3 is "Salubritate".
    u.SQL.Add("UPDATE " + db::quote(core::dataFile(QStringLiteral("Pag7.dbf")))
              + QStringLiteral(" SET LIN%1=?").arg(k));
    u.SQL.Add("WHERE IDGOS IN (SELECT IDGOS FROM " + db::quote(core::dataFile<records::TaxpayerRecord>())
              + " WHERE SATUL=?)");
    // Parameters are bound by position: the quantity for SET first, then the locality for the
    // inner SELECT.
    u.Params.Add(db::Value::fromNumber(double(q)));
    u.Params.Add(db::Value::fromText(locality));
    u.ExecSQL();
}

} // namespace reg
