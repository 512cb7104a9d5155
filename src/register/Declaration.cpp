// Reading a taxpayer's declaration from the data folder.
#include "register/Declaration.h"
#include "core/AppState.h"
#include "data/records/RowIO.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace reg {

void PageValues::readCurrentRow(db::TDataSet &ds)
{
    const auto &defs = ds.fieldDefs();
    for (int i = 0; i < defs.size(); ++i) {
        if (defs[i].type != 'N' && defs[i].type != 'F' && defs[i].type != 'I') continue;
        const double v = ds.Fields(i).AsFloat();
        if (v != 0) m_values.insert(defs[i].name.toUpper(), v);   // a missing column reads 0
    }
}

bool DeclarationReader::read(qint64 idgos, TaxpayerDeclaration &out)
{
    const QVector<records::TaxpayerRecord> found = records::select<records::TaxpayerRecord>(
        core::dataFile<records::TaxpayerRecord>(), QStringLiteral("IDGOS=?"), {db::Value::fromNumber(double(idgos))});
    if (found.isEmpty()) return false;
    out = TaxpayerDeclaration();
    out.who = found.first();
    readPages(out);
    return true;
}

QVector<TaxpayerDeclaration> DeclarationReader::readRegister()
{
    const auto rows = records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>(), {}, {},
                                                               QStringLiteral("SATUL, NUMEP, ROL"));
    QVector<TaxpayerDeclaration> all(rows.size());
    for (int i = 0; i < rows.size(); ++i) all[i].who = rows[i];
    return all;
}

void DeclarationReader::readPages(TaxpayerDeclaration &d)
{
    db::TQuery q;
    const struct { const char *file; PageValues *page; } pages[] = {
        {"Pag1.dbf", &d.pag1}, {"Pag4.dbf", &d.pag4}, {"Pag5.dbf", &d.pag5},
        {"Pag6.dbf", &d.pag6}, {"Pag7.dbf", &d.pag7}, {"Pag8.dbf", &d.pag8}};
    for (const auto &p : pages) {
        *p.page = PageValues();
        q.SQL.Clear();
        q.Params.Clear();
        q.SQL.Add("SELECT * FROM " + db::quote(core::dataFile(p.file)) + " WHERE IDGOS=?");
        q.Params.Add(db::Value::fromNumber(double(d.who.idgos)));
        q.Open();
        if (!q.IsEmpty()) p.page->readCurrentRow(q);
        q.Close();
    }
    d.buildings = records::select<records::BuildingRow>(core::dataFile<records::BuildingRow>(), QStringLiteral("IDGOS=?"),
                                                        {db::Value::fromNumber(double(d.who.idgos))},
                                                        QStringLiteral("IDMANUAL"));
}

} // namespace reg

namespace reg {

void DeclarationReader::readAllPages(const QHash<qint64, TaxpayerDeclaration *> &byId)
{
    const struct { const char *file; PageValues TaxpayerDeclaration::*page; } pages[] = {
        {"Pag1.dbf", &TaxpayerDeclaration::pag1}, {"Pag4.dbf", &TaxpayerDeclaration::pag4},
        {"Pag5.dbf", &TaxpayerDeclaration::pag5}, {"Pag6.dbf", &TaxpayerDeclaration::pag6},
        {"Pag7.dbf", &TaxpayerDeclaration::pag7}, {"Pag8.dbf", &TaxpayerDeclaration::pag8}};
    for (const auto &p : pages) {
        db::TQuery q;
        q.SQL.Add("SELECT * FROM " + db::quote(core::dataFile(p.file)));
        q.Open();
        QSet<qint64> seen;
        const int id = q.FieldByName("IDGOS").Index();
        for (q.First(); !q.Eof(); q.Next()) {
            const qint64 idgos = q.Fields(id).AsInteger();
            TaxpayerDeclaration *d = byId.value(idgos);
            if (!d || seen.contains(idgos)) continue;
            seen.insert(idgos);
            (d->*p.page).readCurrentRow(q);
        }
    }
    const auto buildings = records::select<records::BuildingRow>(core::dataFile<records::BuildingRow>(), {}, {},
                                                                 QStringLiteral("IDMANUAL"));
    for (const records::BuildingRow &b : buildings)
        if (TaxpayerDeclaration *d = byId.value(b.idgos)) d->buildings.append(b);
}

} // namespace reg
