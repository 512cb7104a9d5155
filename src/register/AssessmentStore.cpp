// Table access of the assessment.
#include "register/AssessmentStore.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace reg {

namespace {

db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }
db::Value num(Currency v) { return db::Value::fromNumber(v.toDouble()); }
db::Value text(const QString &s) { return db::Value::fromText(s); }

QString path(const char *file) { return db::quote(core::dataFile(QString::fromLatin1(file))); }

void openByTaxpayer(db::TQuery &q, const char *file, qint64 idgos)
{
    q.SQL.Add("SELECT * FROM " + path(file) + " WHERE IDGOS=?");
    q.Params.Add(num(idgos));
    q.Open();
}

void exec(db::TQuery &q, const QString &sql, const QVector<db::Value> &values)
{
    q.SQL.Clear();
    q.Params.Clear();
    q.SQL.Add(sql);
    for (const db::Value &v : values) q.Params.Add(v);
    q.ExecSQL();
}

// Appends rows (values by column name) to a table in one statement.
void appendRows(const char *file, const QVector<QHash<QString, db::Value>> &rows)
{
    if (rows.isEmpty()) return;
    db::Engine::StatementScope scope(db::Engine::global());
    auto table = scope.write(core::dataFile(QString::fromLatin1(file)));
    const QVector<db::FieldDef> &fields = table->fields();
    QVector<db::Value> values(fields.size());
    for (const auto &row : rows) {
        for (int i = 0; i < fields.size(); ++i) values[i] = row.value(fields[i].name.toUpper());
        table->append(values);
    }
    scope.commit();
}

} // namespace

qint64 TakeCounterValues(const QString &key, int count)
{
    return core::Settings::TakeCounterValues(QStringLiteral("SERVER"), key, count);
}

qint64 IdSource::take(const QString &key, int count)
{
    Range &r = m_ranges[key];
    if (r.end - r.next < count) {
        const int n = qMax(count, m_block);
        if (r.next < r.end) core::Settings::GiveBackCounterValues(QStringLiteral("SERVER"), key, r.next, r.end);
        r.next = TakeCounterValues(key, n);
        r.end = r.next + n;
    }
    const qint64 first = r.next;
    r.next += count;
    return first;
}

IdSource::~IdSource()
{
    for (auto it = m_ranges.cbegin(); it != m_ranges.cend(); ++it) {
        try {
            core::Settings::GiveBackCounterValues(QStringLiteral("SERVER"), it.key(), it->next, it->end);
        } catch (...) {
            // Unused ids only leave a gap.
        }
    }
}

QVector<taxes::DebtRow> AssessmentStore::readDebtLines(qint64 idgos)
{
    db::TQuery q;
    openByTaxpayer(q, "Datorii.dbf", idgos);
    QVector<taxes::DebtRow> out;
    out.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        taxes::DebtRow r;
        r.iddat = q.FieldByName("IDDAT").AsInteger();
        r.idgos = idgos;
        r.dindata = q.FieldByName("DINDATA").AsDateTime();
        r.satul = q.FieldByName("SATUL").AsString();
        r.rol = q.FieldByName("ROL").AsString();
        r.grupa = q.FieldByName("GRUPA").AsString();
        r.denum = q.FieldByName("DENUM").AsString();
        r.docjus = q.FieldByName("DOCJUS").AsString();
        r.hasNr = !q.FieldByName("NR").IsNull();
        r.nr = q.FieldByName("NR").AsInteger();
        r.suma = q.FieldByName("SUMA").AsInteger();
        r.rest = q.FieldByName("REST").AsInteger();
        r.reduc = q.FieldByName("REDUC").AsInteger();
        r.um = q.FieldByName("UM").AsString();
        r.cant = q.FieldByName("CANT").AsCurrency();
        r.reducp = q.FieldByName("REDUCP").AsInteger();
        r.scutit = q.FieldByName("SCUTIT").AsInteger();
        r.tip = q.FieldByName("TIP").AsString();
        r.suma2 = q.FieldByName("SUMA2").AsInteger();
        r.restini = q.FieldByName("RESTINI").AsInteger();
        out.append(r);
    }
    return out;
}

QVector<taxes::BalanceRow> AssessmentStore::readBalances(qint64 idgos)
{
    db::TQuery q;
    openByTaxpayer(q, "SoldCalc.dbf", idgos);
    QVector<taxes::BalanceRow> out;
    for (q.First(); !q.Eof(); q.Next()) {
        taxes::BalanceRow r;
        r.idres = q.FieldByName("IDRES").AsInteger();
        r.idgos = idgos;
        r.satul = q.FieldByName("SATUL").AsString();
        r.rol = q.FieldByName("ROL").AsString();
        r.grupa = q.FieldByName("GRUPA").AsString();
        r.suma = q.FieldByName("SUMA").AsInteger();
        r.rest = q.FieldByName("REST").AsInteger();
        r.reduc = q.FieldByName("REDUC").AsInteger();
        r.scutire = q.FieldByName("SCUTIRE").AsInteger();
        r.dator = q.FieldByName("DATOR").AsInteger();
        r.depoz = q.FieldByName("DEPOZ").AsInteger();
        r.major = q.FieldByName("MAJOR").AsInteger();
        r.datori = q.FieldByName("DATORI").AsInteger();
        r.depozi = q.FieldByName("DEPOZI").AsInteger();
        r.majori = q.FieldByName("MAJORI").AsInteger();
        r.tip = q.FieldByName("TIP").AsString();
        out.append(r);
    }
    return out;
}

QVector<ExemptionRow> AssessmentStore::readExemptions(qint64 idgos)
{
    db::TQuery q;
    openByTaxpayer(q, "ScVeterani.dbf", idgos);
    QVector<ExemptionRow> out;
    for (q.First(); !q.Eof(); q.Next()) {
        ExemptionRow r;
        r.idscut = q.FieldByName("IDSCUT").AsInteger();
        r.idgos = idgos;
        r.scclad = q.FieldByName("SCCLAD").AsInteger();
        r.sccc = q.FieldByName("SCCC").AsInteger();
        r.scti = q.FieldByName("SCTI").AsInteger();
        r.scauto = q.FieldByName("SCAUTO").AsInteger();
        r.scte = q.FieldByName("SCTE").AsInteger();
        out.append(r);
    }
    return out;
}

QHash<QString, taxes::ReceiptSums> AssessmentStore::readReceiptSums(qint64 idgos)
{
    db::TQuery q;
    openByTaxpayer(q, "Chitante.dbf", idgos);
    QHash<QString, taxes::ReceiptSums> out;
    if (q.IsEmpty()) return out;
    const int grupa = q.FieldByName("GRUPA").Index();
    const int rest = q.FieldByName("RESTANTA").Index(), majorRest = q.FieldByName("MAJOREST").Index();
    const int depozit = q.FieldByName("DEPOZIT").Index(), curent = q.FieldByName("CURENT").Index();
    const int major = q.FieldByName("MAJOR").Index();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString g = q.Fields(grupa).AsString();
        if (!taxes::MainTaxGroups().contains(g)) continue;
        taxes::ReceiptSums &s = out[g];
        s.rest += q.Fields(rest).AsInteger();
        s.majorRest += q.Fields(majorRest).AsInteger();
        s.depozit += q.Fields(depozit).AsInteger();
        s.curent += q.Fields(curent).AsInteger();
        s.major += q.Fields(major).AsInteger();
    }
    return out;
}

void AssessmentStore::write(qint64 idgos, const taxes::DebtLineSet &lines, const taxes::BalanceSet &balances,
                            const QVector<ExemptionRow> &oldExemptions, const ExemptionRow &exemption,
                            IdSource &ids)
{
    const QVector<qint64> gone = lines.deleted();
    const QVector<taxes::DebtRow> changed = lines.updated();
    QVector<taxes::DebtRow> added = lines.inserted();
    QVector<taxes::BalanceRow> newBalances = balances.inserted();
    const QVector<taxes::BalanceRow> changedBalances = balances.updated();
    const bool keepExemption = oldExemptions.size() == 1 && exemption.total() > 0
        && oldExemptions.first().sameAmounts(exemption);
    const bool touchExemptions = !keepExemption && (!oldExemptions.isEmpty() || exemption.total() > 0);
    if (gone.isEmpty() && changed.isEmpty() && added.isEmpty() && newBalances.isEmpty()
        && changedBalances.isEmpty() && !touchExemptions)
        return;

    // Ids are taken before the writes; an id left unused by a failure is harmless.
    if (!added.isEmpty()) {
        qint64 id = ids.take(QStringLiteral("IDDAT"), int(added.size()));
        for (taxes::DebtRow &r : added) r.iddat = id++;
    }
    if (!newBalances.isEmpty()) {
        qint64 id = ids.take(QStringLiteral("IDRES"), int(newBalances.size()));
        for (taxes::BalanceRow &r : newBalances) r.idres = id++;
    }
    qint64 newScut = 0;
    if (touchExemptions && exemption.total() > 0) newScut = ids.take(QStringLiteral("IDSCUT"), 1);

    db::Engine &engine = db::Engine::global();
    const bool own = !engine.inTransaction();
    if (own) engine.begin();
    try {
        db::TQuery q;
        const QString datorii = path("Datorii.dbf");
        for (qint64 id : gone)
            exec(q, "DELETE FROM " + datorii + " WHERE IDDAT=? AND IDGOS=?", {num(id), num(idgos)});
        for (const taxes::DebtRow &r : changed)
            exec(q, "UPDATE " + datorii + " SET DINDATA=?, SATUL=?, SUMA=?, REST=?, REDUC=?, UM=?, CANT=?, "
                    "REDUCP=?, SCUTIT=?, SUMA2=?, RESTINI=? WHERE IDDAT=? AND IDGOS=?",
                 {db::Value::fromDate(r.dindata), text(r.satul), num(r.suma), num(r.rest), num(r.reduc),
                  text(r.um), num(r.cant), num(r.reducp), num(r.scutit), num(r.suma2), num(r.restini),
                  num(r.iddat), num(idgos)});
        QVector<QHash<QString, db::Value>> newLines;
        for (const taxes::DebtRow &r : added)
            newLines.append({{"IDDAT", num(r.iddat)}, {"IDGOS", num(idgos)}, {"DINDATA", db::Value::fromDate(r.dindata)},
                             {"SATUL", text(r.satul)}, {"ROL", text(r.rol)}, {"GRUPA", text(r.grupa)},
                             {"DENUM", text(r.denum)}, {"DOCJUS", text(r.docjus)}, {"SUMA", num(r.suma)},
                             {"REST", num(r.rest)}, {"REDUC", num(r.reduc)}, {"UM", text(r.um)}, {"CANT", num(r.cant)},
                             {"REDUCP", num(r.reducp)}, {"SCUTIT", num(r.scutit)}, {"TIP", text(r.tip)},
                             {"SUMA2", num(r.suma2)}, {"RESTINI", num(r.restini)}});
        appendRows("Datorii.dbf", newLines);

        const QString sold = path("SoldCalc.dbf");
        for (const taxes::BalanceRow &r : changedBalances)
            exec(q, "UPDATE " + sold + " SET SUMA=?, REST=?, REDUC=?, SCUTIRE=?, DATOR=?, DEPOZ=?, MAJOR=?, "
                    "DATORI=?, DEPOZI=?, MAJORI=? WHERE IDRES=? AND IDGOS=?",
                 {num(r.suma), num(r.rest), num(r.reduc), num(r.scutire), num(r.dator), num(r.depoz),
                  num(r.major), num(r.datori), num(r.depozi), num(r.majori), num(r.idres), num(idgos)});
        QVector<QHash<QString, db::Value>> newRows;
        for (const taxes::BalanceRow &r : newBalances)
            newRows.append({{"IDRES", num(r.idres)}, {"IDGOS", num(idgos)}, {"SATUL", text(r.satul)},
                            {"ROL", text(r.rol)}, {"GRUPA", text(r.grupa)}, {"SUMA", num(r.suma)}, {"REST", num(r.rest)},
                            {"REDUC", num(r.reduc)}, {"SCUTIRE", num(r.scutire)}, {"DATOR", num(r.dator)},
                            {"DEPOZ", num(r.depoz)}, {"MAJOR", num(r.major)}, {"DATORI", num(r.datori)},
                            {"DEPOZI", num(r.depozi)}, {"MAJORI", num(r.majori)}, {"TIP", text(r.tip)}});
        appendRows("SoldCalc.dbf", newRows);

        if (touchExemptions) {
            const QString scut = path("ScVeterani.dbf");
            if (!oldExemptions.isEmpty()) exec(q, "DELETE FROM " + scut + " WHERE IDGOS=?", {num(idgos)});
            if (exemption.total() > 0)
                exec(q, "INSERT INTO " + scut + " (IDSCUT, IDGOS, SCCLAD, SCCC, SCTI, SCAUTO, SCTE) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {num(newScut), num(idgos), num(exemption.scclad), num(exemption.sccc), num(exemption.scti),
                      num(exemption.scauto), num(exemption.scte)});
        }
        if (own) engine.commit();
    } catch (...) {
        if (own) engine.rollback();
        throw;
    }
}

} // namespace reg
