// The payment notice of one taxpayer.
#include "enforcement/documents/notes/PaymentNotice.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "core/TownHallSettings.h"
#include "core/ui/Errori.h"
#include "documents/ExpXLSOLE.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/documents/NoteLines.h"
#include "enforcement/documents/notes/PaymentNotes.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TField.h"
#include "platform/db/dataset/TQuery.h"

namespace enforcement {

// Makes the notice for one taxpayer in a straight line: read the taxpayer, compute the amounts,
// then fill the template's tags and its list of lines. The list passes through a temporary table,
// which a query reads back to join the columns and leave out empty rows. A missing taxpayer or a
// total of zero or less ends with a message before the workbook is opened, so only failures after
// that point have something to clean up. The result is true only when the workbook was finished.
bool MakePaymentNotice(TFInstiintari &w, const QString &templatePath, const NoticeChoice &c)
{
    bool made = false;
    const QString heading = QStringLiteral("Instiintare de plata");
    RunReport(w, heading, [&](ReportGuard &) {
        db::TQuery taxpayer;
        w.Open(taxpayer,
               {QStringLiteral("SELECT ROL, IDGOS, NUMEP, CNP, STRADA, ADRESA, TIP, CAST(ROL AS FLOAT) AS ROLN, NOTAX"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf")),
                QStringLiteral("WHERE SATUL=") + db::quote(c.village),
                QStringLiteral("AND ROL=") + db::quote(c.rol.trimmed())});
        // The roll is matched as text within the village, so the same number in another village is
        // not found here.
        if (taxpayer.IsEmpty()) {
            TErori::ShowMessageBox(QStringLiteral("Listare Formular"),
                                   QStringLiteral("\rNu exista nici un ROL in conditiile alese!"), MsgKind::Error,
                                   MsgButton::OK);
            return;
        }
        // Reads from the query's current row, so every use must come before taxpayer.Close()
        // below; the values needed later are copied into locals first.
        const auto field = [&](const char *name) {
            return taxpayer.FieldByName(QString::fromLatin1(name)).AsString().trimmed();
        };
        const qint64 idgos = taxpayer.FieldByName(QStringLiteral("IDGOS")).AsInteger();
        const bool person = field("TIP") == QLatin1String("FIZICA");
        const bool noTax = field("NOTAX") == QLatin1String("DA");
        const QString rol = field("ROL"), name = field("NUMEP"), cnp = field("CNP");
        const QString address =
            c.village + QStringLiteral(", ") + core::FormatAddress(field("STRADA"), field("ADRESA"));
        taxpayer.Close();

        // The empty date means, as in the batch of notes, that no granted bonus is read.
        const AmountsAtDate amounts = ComputeAmountsDue(
            records::readTaxpayerRows(DataFolderAmountTables(QDate()), idgos), person, c.dataAzi, noTax, true);
        // Tested before the template is opened, so this return leaves no workbook behind.
        if (amounts.total <= 0) {
            TErori::ShowMessageBox(heading,
                                   QStringLiteral("Contribuabilul nu are nimic de plata la data aleasa.\r"
                                                  "Nu s-a emis instiintarea de plata."),
                                   MsgKind::Information, MsgButton::OK);
            return;
        }
        const AccountBook accounts = AccountBook::load(w);
        const QVector<NoteLine> lines = NoteLinesFromAmounts(amounts, accounts, person, FeeColumns::Whole);

        TExpXLSOLE &xls = TExpXLSOLE::instance();
        if (!xls.OpenTemplate(templatePath, true))
            throw ReportStop(QStringLiteral("Lipseste modelul ") + templatePath + QLatin1Char('!'));
        // Declared outside the try so that the catch can see it. It stays empty until
        // WriteNoteLines returns a table name, which is how the catch knows whether there is a
        // table to delete.
        QString work;
        try {
            xls.ZeroText = QStringLiteral("-");
            const core::TownHallIdentity hall = core::townHallIdentity();
            const QString nrData = QStringLiteral("Nr.") + c.number.trimmed() + QStringLiteral(" / ")
                                   + c.dataInreg.toString(QStringLiteral("dd.MM.yyyy"));
            // The workbook holds a single notice, so each tag can be replaced everywhere at once;
            // the batch of notes has to keep to one block instead.
            xls.ReplaceAll(QStringLiteral("[PRIMARIA]"), hall.name);
            xls.ReplaceAll(QStringLiteral("[NRDATA]"), nrData);
            xls.ReplaceAll(QStringLiteral("[CUI]"), hall.cui);
            xls.ReplaceAll(QStringLiteral("[ADRESAPRIM]"), hall.locality);
            xls.ReplaceAll(QStringLiteral("[JUD]"), hall.county);
            xls.ReplaceAll(QStringLiteral("[USER]"), core::userName());
            xls.ReplaceAll(QStringLiteral("[ROL]"), rol);
            xls.ReplaceAll(QStringLiteral("[ADRESA]"), address);
            xls.ReplaceAll(QStringLiteral("[NUMEP]"), TaxpayerKey(name, cnp, person));
            work = WriteNoteLines(w, lines);
            db::TQuery lineRows; // an error closes it before the catch deletes its table
            // DEBIT joins two columns: REST 100 and CURENT 20 are listed as 120. The condition
            // tests the columns one by one, so a row with REST 50 and CURENT -50 is still listed,
            // with a debit of 0.
            w.Open(lineRows, {QStringLiteral("SELECT DENUM, CONT, REST+CURENT AS DEBIT, PENAL"),
                              QStringLiteral("FROM ") + TFInstiintari::Quoted(work),
                              QStringLiteral("WHERE (REST<>0) OR (CURENT<>0) OR (PENAL<>0)")});
            xls.FillFromDataSet(lineRows);
            // Closed first because the table it reads is deleted next.
            lineRows.Close();
            TFInstiintari::DeleteTable(work);
            xls.Finish(true);
            // Set only after Finish has returned, so a failure at any earlier step cannot count as
            // a notice made.
            made = true;
        } catch (...) {
            if (!work.isEmpty()) TFInstiintari::DeleteTable(work);
            if (xls.XCell.IsOpen()) xls.XCell.CloseFile();
            // Passed on after the cleanup so that RunReport gets the error.
            throw;
        }
    });
    return made;
}

} // namespace enforcement
