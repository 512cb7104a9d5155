// Scratch folders and rows for the cash-register tests.
#include "CashFixture.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "support/TableRows.h"

namespace cashtest {

CashFixture::CashFixture()
{
    core::initFolders();
    db::Engine::global().closeAll();
    for (const data::TableLayout &t : data::dataFolderTables())
        data::createIfMissing(core::folders().data, t.fileName);
    core::ClassificationCodes::EnsureTable();
    core::Session::CurrentUser().Rank = 0;
}

CashFixture::~CashFixture()
{
    db::Engine::global().closeAll();
}

void CashFixture::receipt(const Line &l)
{
    records::ReceiptLine r;
    r.idchit = l.doc;
    r.idgos = 1;
    r.idanul = l.doc;
    r.seria = l.seria;
    r.nr = l.nr < 0 ? l.doc : l.nr;
    r.datai = l.date;
    r.satul = l.satul;
    r.rol = l.rol;
    r.grupa = l.grupa;
    r.denum = l.grupa;
    r.codclas = l.codclas;
    r.nume = l.nume;
    r.tipf = l.tipf;
    r.platnume = l.nume;
    r.incanume = l.collector;
    r.restanta = l.restanta;
    r.majorest = l.majorest;
    r.depozit = l.depozit;
    r.curent = l.curent;
    r.major = l.major;
    r.reducere = l.reducere;
    r.total = l.restanta + l.majorest + l.depozit + l.curent + l.major - l.reducere;
    r.tip = l.tip;
    records::insert(core::dataFile<records::ReceiptLine>(), r);
}

void CashFixture::manual(qint64 idrc, const QDate &d, const QString &collector, qint64 in, qint64 out,
                         const QString &docjus, qint64 nr)
{
    records::CashRow r;
    r.idrc = idrc;
    r.datai = d;
    r.nr = nr;
    r.docjus = docjus;
    r.incanume = collector;
    r.incasat = in;
    r.platit = out;
    records::insert(core::dataFile<records::CashRow>(), r);
    core::Settings::RaiseCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDRC"), idrc + 1);
}

void CashFixture::setAccount(const QString &group, const QString &natural, const QString &legal)
{
    testsupport::exec("UPDATE " + db::quote(core::dataFile("CODCL.dbf")) + " SET CODCLF = " + db::quote(natural)
                      + ", CODCLJ = " + db::quote(legal) + " WHERE GRUPA = " + db::quote(group));
}

} // namespace cashtest
