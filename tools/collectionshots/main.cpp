// Saves pictures of the windows of "Incasari" (search, payment window with
// amounts typed, confirmation form) and a receipt PDF into the folder given
// on the command line (run under a display or Xvfb). The data folder is a
// scratch one.
#include "collections/payment/CollectionOperation.h"
#include "collections/print/CancelledSummary.h"
#include "collections/print/ReceiptPrint.h"
#include "collections/print/RollSheetPrint.h"
#include "collections/search/TAvansatSearch.h"
#include "collections/payment/TChitantaF.h"
#include "collections/search/TAddListDeInc.h"
#include "collections/confirmations/TConfDeb.h"
#include "collections/receipts/TFChitAnul.h"
#include "collections/payment/TFDetaliiDebite.h"
#include "collections/payment/TFFaraDebit.h"
#include "collections/receipts/TFIstoricChit.h"
#include "core/ui/TConFRSet.h"
#include "collections/receipts/TFModiChit.h"
#include "collections/payment/TGospodarieF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/records/MoneyFixturePass.h"
#include "../ShotSupport.h"
#include <QApplication>
#include <QFile>
#include "widgets/DateEdit.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

// Builds a small town in a scratch database, then drives the collection windows through one
// working day and saves what they show. Taxpayers and their debts come first, written as raw SQL;
// the payment window then opens on taxpayer 5, amounts are typed, and a receipt is confirmed,
// written and printed. A second receipt and a cancellation feed the history and the cancelled
// list, so these steps depend on their order. The remaining dialogs are filled by hand and
// photographed one after another.
static void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

// Returns the full path of a data table already quoted for SQL, so callers put it into a statement
// without adding quotes of their own.
static QString table(const char *name) { return db::quote(core::dataFile(QLatin1String(name))); }

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const shots::Scratch scratch(argc, argv, "collectionshots");
    const QString &out = scratch.out;
    core::AdminSettings &s = core::AdminSettings::instance();
    s.setTypedText("JudetulLab", "Brasov");
    s.setTypedText("PrimariaLab", "PRIMARIA COMUNEI BELCUTA");
    s.setTypedText("CUILab", "4384206");
    s.setTypedText("LocalitateaLab", "Belcuta");
    s.setChecked("FormatPDF", true);
    // A named local, so the fixed day stays in force until main returns; as an unnamed temporary
    // it would end with this statement.
    platform::ScopedToday day(QDate(2022, 5, 16));
    core::Session::CurrentUser().Name = "CASIER";
    core::Session::CurrentUser().IdCard = "BV 123456";
    // The section name is the same text as the user name set above, so the two have to be changed
    // together. The values BV and 58 are typed again into the history change dialog further down.
    core::Settings::WriteSetting("CASIER", "SERIA", "BV");
    core::Settings::WriteSetting("CASIER", "CHIT", "58");
    core::ClassificationCodes::Add(core::TaxKindNames[0], "21.07.02.01", "21.07.02.02");
    core::ClassificationCodes::Add(core::TaxKindNames[1], "21.07.02.01", "21.07.02.02");
    core::ClassificationCodes::Add(core::TaxKindNames[3], "21.16.02.02", "21.16.02.02");
    core::ClassificationCodes::Add("Taxa salubrizare", "21.36.50", "21.36.50");

    // The position in this list decides the identifiers: entry i gets IDGOS i + 1 and ROL 10 + i.
    // The fifth name, at i = 4, is therefore taxpayer 5 with roll 14, which nearly everything
    // below refers to by those literal values. Inserting a name before it would break the link.
    const QStringList names = {"ANTON VASILE",    "BADEA MARIA",     "CONSTANTIN ION",  "DUMITRU ELENA",
                               "ŞTEFĂNESCU ŢICU", "SC AGROSERV SRL", "POPESCU GHEORGHE"};
    // The name's placeholder has no quotes around it because db::quote() supplies them, while the
    // village, roll and address are quoted in the statement itself. Entry 5, the company, is the
    // one that gets JURIDICA.
    for (int i = 0; i < names.size(); ++i)
        exec(QStringLiteral("INSERT INTO %1 (IDGOS, SATUL, ROL, NUMEP, CNP, STRADA, ADRESA, NRPERS, TIP, NOTAX, OBS) "
                            "VALUES (%2, 'BELCUTA', '%3', %4, '1800101123456', 'Morii', '%5', 3, '%6', 'NU', "
                            "'Declaratie depusa la 12.01.2022')")
                 .arg(table("Gospodar.dbf"))
                 .arg(i + 1)
                 .arg(10 + i)
                 .arg(db::quote(names[i]))
                 .arg(i + 2)
                 .arg(i == 5 ? "JURIDICA" : "FIZICA"));
    {
        // The town's money rows, written as a test's fixture is.
        const testsupport::MoneyFixtureScope fixture;
        // Row ids for the balance table. The lambda captures the counter by reference and raises
        // it on each call, so the nine rows below get 100 to 108.
        int next = 100;
        // The last three amounts are each written to two columns: arg() replaces every occurrence
        // of a placeholder, so %9, %10 and %11 also fill DATORI, DEPOZI and MAJORI. The roll is
        // worked out from the id by the same rule as the taxpayer list, so id 5 gives 10 + 5 - 1 =
        // 14.
        auto balance = [&](int id, const QString &g, int suma, int rest, int reduc, int dator, int depoz, int major) {
            exec(QStringLiteral(
                     "INSERT INTO %1 (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, "
                     "MAJOR, DATORI, DEPOZI, MAJORI, TIP) VALUES (%2, %3, 'BELCUTA', '%4', %5, %6, %7, %8, 0, "
                     "%9, %10, %11, %9, %10, %11, 'M')")
                     .arg(table("SoldCalc.dbf"))
                     .arg(next++)
                     .arg(id)
                     .arg(10 + id - 1)
                     .arg(db::quote(g))
                     .arg(suma)
                     .arg(rest)
                     .arg(reduc)
                     .arg(dator)
                     .arg(depoz)
                     .arg(major));
        };
        // Ids run from 1 here, matching IDGOS. For taxpayer 5 the row holds SUMA 170, REST 120,
        // REDUC 12, DATOR 100, DEPOZ 0 and MAJOR 5.
        for (int i = 1; i <= names.size(); ++i) balance(i, core::TaxKindNames[0], 120 + 10 * i, 120, 12, i * 20, 0, i);
        balance(5, core::TaxKindNames[1], 40, 40, 0, 0, 0, 0);
        balance(5, core::TaxKindNames[3], 350, 350, 0, 0, 50, 0);
        // A half-paid charge for taxpayer 5: 60 in SUMA with 30 left in REST. The group is the
        // same text as the classification code added above and the one chosen later in the dialog
        // without debt.
        exec(QStringLiteral(
                 "INSERT INTO %1 (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, REDUC, "
                 "UM, CANT, REDUCP, SCUTIT, TIP, SUMA2, RESTINI) VALUES (200, 5, '15.01.2022', 'BELCUTA', '14', "
                 "'Taxa salubrizare', 'Taxa salubrizare', 'Decizia 7/2022', 7, 60, 30, 0, 'buc', 1, 0, 0, 'M', "
                 "60, 30)")
                 .arg(table("Datorii.dbf")));
        // Gives taxpayer 5 a debit row, which the debt details dialog is later opened for.
        exec(QStringLiteral("INSERT INTO %1 (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, FISIER, "
                            "SUMAINI, SUMAC) VALUES (300, 5, %2, 'Contract vanzare 12', 12, 'Cumparare', 'Cladire', "
                            "'10.02.2022', '01.02.2022', 'PAG2', 140, 140)")
                 .arg(table("Debit.dbf"), db::quote(core::TaxKindNames[0])));
    }

    auto settle = [] {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(30);
        }
    };
    // Leaves the window visible after the picture. Callers hide it themselves when the next window
    // should stand alone.
    auto save = [&](QWidget &w, const QString &name) {
        w.show();
        w.move(0, 0);
        settle();
        w.grab().save(out + "/" + name + ".png");
    };

    collections::TAvansatSearch search;
    search.BuildSearchList();
    search.Prepare();
    search.NumeP->setText("Ş");
    // QLineEdit sends textEdited only for edits made by the user, not for setText() or clear(), so
    // the signal is emitted by hand to run whatever is connected to it. The second pair empties
    // the filter again before the picture.
    emit search.NumeP->textEdited("Ş");
    search.NumeP->clear();
    emit search.NumeP->textEdited("");
    save(search, "search");

    collections::TGospodarieF w;
    w.Open(5, "BELCUTA");
    save(w, "payment");
    // Typed as a cashier does: the grids' amount column.
    auto type = [](QTableView *grid, int row, const QString &amount) {
        // The amount goes into the model's last column, whatever the number of columns, through
        // the same setData() call with EditRole that a cell editor makes when it commits. The
        // model can therefore react as it does to typing.
        QAbstractItemModel *m = grid->model();
        m->setData(m->index(row, m->columnCount() - 1), amount, Qt::EditRole);
    };
    type(w.GridI, 0, "231");
    type(w.GridI, 2, "100");
    type(w.GridT, 0, "90");
    type(w.GridD, 0, "144");
    save(w, "payment-typed");

    // The operation works on the payment window's own session, so it sees the amounts typed above.
    // Prepare() runs before document() is read for the confirmation form, and Write() comes only
    // after that form has been photographed.
    collections::CollectionOperation op(w.session());
    op.Prepare();
    collections::TChitantaF &f = w.confirmation();
    f.Prepare(op.document(), *w.session().AOm(), w.session().LaData());
    save(f, "confirmation");
    f.hide();

    collections::WrittenDocument written;
    // Write() reports through its second argument; the idchit it leaves there selects the receipt
    // to print and, later, the row to select in the history.
    op.Write({"CHITANTA", 0, QDate(2022, 5, 16), "ŞTEFĂNESCU ŢICU"}, written);
    // Created before the first print call and alive until main returns, so the later PDF calls run
    // while it exists too.
    platform::OpenRecorder opened;
    const QString pdf = collections::PrintReceipt(written.idchit, core::dataFile("Chitante.dbf"));
    QFile::copy(pdf, out + "/receipt.pdf");

    // A second receipt, then the history with the first one cancelled.
    w.session().CalcOm();
    collections::CollectionOperation op2(w.session());
    // The new amount is set after CalcOm() has run and before op2.Prepare(), so that the second
    // operation is prepared from it.
    w.session().SetPaid(collections::Grid::MainTaxes, 0, 20);
    // An empty result means the operation may go on. With any other result neither the second
    // receipt nor the cancellation takes place.
    if (op2.Prepare().isEmpty()) {
        collections::WrittenDocument second;
        op2.Write({"CHITANTA", 0, QDate(2022, 5, 17), "STEFANESCU ANA"}, second);
        collections::ReceiptHistory h(5);
        // Load() has to come before Documents() is used, since last() needs a list that isn't
        // empty.
        h.Load();
        h.Cancel(h.Documents().last(), "14");
    }
    collections::TFIstoricChit history;
    history.prepare(QString::fromUtf8("ŞTEFĂNESCU ŢICU - Istoric chitante."), 5, true, "14");
    history.select(written.idchit);
    save(history, "history");
    history.hide();
    // The dialog is returned by reference from the history object, so that object must outlive it;
    // hiding the history window does not destroy it.
    collections::TFModiChit &modi = history.modiChit();
    modi.DinData->setDate(QDate(2022, 5, 16));
    modi.Seria->setText("BV");
    modi.Numar->setText("58");
    save(modi, "history-change");
    modi.hide();

    collections::TFFaraDebit fara;
    fara.prepare(QString::fromUtf8("ŞTEFĂNESCU ŢICU"), "1800101123450", "nr. 6", "Morii", true);
    fara.Grupa->setCurrentText("Taxa salubrizare");
    fara.Explic->setText("Ianuarie - martie");
    fara.Suma->setText("50");
    // Calls the button's handler directly. The group, explanation and amount must be set by then,
    // because the handler runs at once.
    fara.AddBClick();
    save(fara, "without-debt");
    fara.hide();

    collections::TFDetaliiDebite details;
    details.prepare(QString::fromUtf8("ŞTEFĂNESCU ŢICU - detalii debite"), 5);
    save(details, "debt-details");
    details.hide();

    collections::TFChitAnul cancelled;
    // The picture and the PDF summary are made only if prepare() returns true; otherwise both
    // files are left out and the run goes on.
    if (cancelled.prepare()) {
        save(cancelled, "cancelled");
        collections::PrintCancelledReceipts(cancelled.list().documents(), out + "/cancelled-summary.pdf");
    }
    cancelled.hide();

    // Roll, village and id must all name the same seeded taxpayer: 14, BELCUTA and 5 come from the
    // fifth entry of the list.
    collections::PrintRollSheetForm(collections::ReadRollSheet("14", "BELCUTA", 5), true, out + "/roll-sheet.pdf");

    collections::TAddListDeInc listParams;
    listParams.prepare(true, true);
    save(listParams, "list-to-collect");
    listParams.hide();

    core::Settings::WriteSetting("SERVER", "CONFNR", "57");
    collections::ConfirmationFields cf;
    // Id, village, roll and name repeat the seeded taxpayer 5 by hand; nothing here reads them
    // from the table.
    cf.idgos = 5;
    cf.satul = "BELCUTA";
    cf.rol = "14";
    cf.numep = QString::fromUtf8("ŞTEFĂNESCU ŢICU");
    cf.adresa = "nr. 6";
    cf.dataconf = QDate(2022, 5, 16);
    cf.bordnr = 14;
    cf.bordata = QDate(2022, 5, 2);
    cf.adrnr = 220;
    cf.adrdata = QDate(2022, 4, 28);
    cf.natcl = "Amenzi";
    cf.codcl = "35.02.01";
    cf.numedest = "POLITIA ORASULUI";
    cf.locdest = "BRASOV";
    cf.adrdest = "Str. Mare 1";
    cf.suma = Currency::fromLei(450);
    // The row is added to the register before the window is prepared, so that it is there when the
    // window loads.
    collections::ConfirmationRegister::Add(cf);
    collections::TConfDeb confirmations;
    confirmations.prepare();
    save(confirmations, "confirmations");
    confirmations.hide();

    core::TConFRSet conf;
    conf.prepare();
    save(conf, "confirmation-number");
    return 0;
}
