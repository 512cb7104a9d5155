// Reading a taxpayer's declaration from the data folder.
#include "register/Declaration.h"
#include "core/AppState.h"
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

void TaxpayerDeclaration::readTaxpayerRow(db::TDataSet &ds)
{
    who.idgos = ds.FieldByName("IDGOS").AsInteger();
    who.satul = ds.FieldByName("SATUL").AsString();
    who.rol = ds.FieldByName("ROL").AsString();
    who.numep = ds.FieldByName("NUMEP").AsString();
    who.cnp = ds.FieldByName("CNP").AsString();
    who.tip = ds.FieldByName("TIP").AsString();
    notax = ds.FieldByName("NOTAX").AsString();
    scclad = ds.FieldByName("SCCLAD").AsInteger();
    sccc = ds.FieldByName("SCCC").AsInteger();
    scti = ds.FieldByName("SCTI").AsInteger();
    scauto = ds.FieldByName("SCAUTO").AsInteger();
    scte = ds.FieldByName("SCTE").AsInteger();
}

bool DeclarationReader::read(qint64 idgos, TaxpayerDeclaration &out)
{
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(core::dataFile("Gospodar.dbf")) + " WHERE IDGOS=?");
    q.Params.Add(db::Value::fromNumber(double(idgos)));
    q.Open();
    if (q.IsEmpty()) return false;
    out = TaxpayerDeclaration();
    out.readTaxpayerRow(q);
    readPages(out);
    return true;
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
    d.buildings.clear();
    q.SQL.Clear();
    q.Params.Clear();
    q.SQL.Add("SELECT * FROM " + db::quote(core::dataFile("Pag2.dbf")) + " WHERE IDGOS=? ORDER BY IDMANUAL");
    q.Params.Add(db::Value::fromNumber(double(d.who.idgos)));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) d.buildings.append(taxes::BuildingRow::fromDataSet(q));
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
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(core::dataFile("Pag2.dbf")) + " ORDER BY IDMANUAL");
    q.Open();
    const int id = q.FieldByName("IDGOS").Index();
    for (q.First(); !q.Eof(); q.Next())
        if (TaxpayerDeclaration *d = byId.value(q.Fields(id).AsInteger())) d->buildings.append(taxes::BuildingRow::fromDataSet(q));
}

} // namespace reg
