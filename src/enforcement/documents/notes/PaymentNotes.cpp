// The batch of payment notes.
#include "enforcement/documents/notes/PaymentNotes.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/Notices.h"
#include "core/Settings.h"
#include "core/TempFiles.h"
#include "core/TextServices.h"
#include "core/TownHallSettings.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "documents/ExpXLSOLE.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/documents/NoteLines.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TField.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QSet>
#include <utility>
#include <QLabel>

namespace enforcement {

namespace {

// Makes one sheet block and one notice row for each selected taxpayer whose total at the chosen
// date qualifies. MakePaymentNotes works in two passes: the first computes the totals and lines of
// all notes and counts their sheet rows, the second copies and fills the template block note by
// note. Notices are held in memory and written in pieces together with the NRINS counter, so each
// way out of the second pass has to go through writeHeld first.
constexpr int MaxPageBreaks = 1026;
// The note occupies columns A to G.
constexpr int Columns = 7;
// Notices held in memory between two writes.
constexpr int NoticesPerWrite = 500;

struct Taxpayer {
    qint64 idgos = 0;
    QString rol, name, cnp, street, address;
    // Set only by an exact match after trimming: TIP = FIZICA for person, NOTAX = DA for noTax.
    // Any other text, empty included, leaves them false.
    bool person = false, noTax = false;
};

// The fraction is cut, so "12.7" gives 12. Text that is not wholly a number, empty text included,
// gives 0, which lets the caller treat such a limit like the default "0".
qint64 wholeOf(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? qint64(v) : 0;
}

// The village is always a condition; the rolls and INDOP are added only when they restrict
// something. With rol0 and rol1 both "0" the limits are equal and their sum is 0, so no roll
// condition is added and the whole village is selected. "5" to "9" gives the numeric range.
QVector<Taxpayer> selectTaxpayers(TFInstiintari &w, const NotesChoice &c)
{
    QStringList lines = {
        QStringLiteral("SELECT ROL, IDGOS, NUMEP, CNP, STRADA, ADRESA, TIP, CAST(ROL AS FLOAT) AS ROLN, NOTAX"),
        QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf")),
        QStringLiteral("WHERE SATUL=") + db::quote(c.village)};
    const qint64 r0 = wholeOf(c.rol0), r1 = wholeOf(c.rol1);
    if (c.oneTaxpayer || c.rol0.trimmed() == c.rol1.trimmed()) {
        // For one taxpayer the sum test is skipped, so a roll that wholeOf reads as 0 still gets
        // its condition and the query does not widen to the village.
        if (c.oneTaxpayer || r0 + r1 > 1) lines << QStringLiteral("AND ROL=") + db::quote(c.rol0.trimmed());
    } else if (r0 + r1 > 1) {
        // Rolls whose cast yields NULL stay in whatever the range is. The outer parentheses are
        // needed because AND binds tighter than OR: without them those rolls would come in from
        // every village and operator indicator.
        lines << QStringLiteral("AND ((CAST(ROL AS FLOAT)>=%1)").arg(r0)
              << QStringLiteral("AND (CAST(ROL AS FLOAT)<=%1)").arg(r1)
              << QStringLiteral("OR (CAST(ROL AS FLOAT) IS NULL))");
    }
    if (!c.indOp.isEmpty()) lines << QStringLiteral("AND INDOP=") + db::quote(c.indOp);
    // ROLN is the roll as a number, so 2 comes before 10; ordering by the text would put "10"
    // first. The notes are numbered in this order.
    lines << QStringLiteral("ORDER BY ROLN");
    db::TQuery taxpayers;
    w.Open(taxpayers, lines);
    QVector<Taxpayer> out;
    for (taxpayers.First(); !taxpayers.Eof(); taxpayers.Next()) {
        Taxpayer t;
        t.idgos = taxpayers.FieldByName(QStringLiteral("IDGOS")).AsInteger();
        t.rol = taxpayers.FieldByName(QStringLiteral("ROL")).AsString().trimmed();
        t.name = taxpayers.FieldByName(QStringLiteral("NUMEP")).AsString().trimmed();
        t.cnp = taxpayers.FieldByName(QStringLiteral("CNP")).AsString().trimmed();
        t.street = taxpayers.FieldByName(QStringLiteral("STRADA")).AsString().trimmed();
        t.address = taxpayers.FieldByName(QStringLiteral("ADRESA")).AsString().trimmed();
        t.person = taxpayers.FieldByName(QStringLiteral("TIP")).AsString().trimmed() == QLatin1String("FIZICA");
        t.noTax = taxpayers.FieldByName(QStringLiteral("NOTAX")).AsString().trimmed() == QLatin1String("DA");
        out << t;
    }
    return out;
}

} // namespace

// The payment notice uses it too, so both documents show the taxpayer in the same form. The texts
// are joined as given: the callers trim them, and an empty code leaves the label at the end.
QString TaxpayerKey(const QString &name, const QString &code, bool isPerson)
{
    return name + (isPerson ? QStringLiteral(" - C.N.P.") : QStringLiteral(" - C.F.")) + code;
}

// out is filled from inside the report callback. ran becomes true only at the two normal ends, so
// an empty selection or an exception leaves it false, while taxpayers already holds the number
// selected.
NotesOutcome MakePaymentNotes(TFInstiintari &w, const NotesChoice &c)
{
    NotesOutcome out;
    const QString heading = QStringLiteral("Note de plata");
    RunReport(w, heading, [&](ReportGuard &) {
        const QVector<Taxpayer> taxpayers = selectTaxpayers(w, c);
        out.taxpayers = int(taxpayers.size());
        if (taxpayers.isEmpty()) {
            TErori::ShowMessageBox(QStringLiteral("Listare Formular"),
                                   QStringLiteral("\rNu exista nici un ROL in conditiile alese!"), MsgKind::Error,
                                   MsgButton::OK);
            return;
        }
        TExpXLSOLE &xls = TExpXLSOLE::instance();
        const QString templatePath = core::dataFile(QStringLiteral("NotaPlata.xls"));
        if (!xls.OpenTemplate(templatePath, true))
            throw ReportStop(QStringLiteral("Lipseste modelul ") + templatePath + QLatin1Char('!'));
        // The notices are written a piece at a time, NRINS with them, and
        // whatever ends the batch writes those still held first.
        QVector<records::NoticeRow> held;
        qint64 heldNext = 0; // NRINS after the notices held
        // A note added for one taxpayer: its line with the first rows, this
        // computer's once they are written and no longer held.
        QString logAction = c.logAction;
        // The order matters. held is emptied right after the insert, so if storing the counter
        // fails, the call made from the catch finds nothing and does not insert the same notices
        // twice. If the insert itself fails, held is still full and the catch tries it once more.
        const auto writeHeld = [&] {
            if (held.isEmpty()) return;
            core::InsertNotices(held, c.rol0, logAction);
            held.clear();
            core::Settings::SetCounterValue(core::userName(), QStringLiteral("NRINS"), QString::number(heldNext));
            // The exchange empties logAction as it is used, so later pieces pass an empty text and
            // the note's line is logged with the first piece only.
            if (!logAction.isEmpty()) core::ActivityLog::LogOnThisComputer(c.rol0, std::exchange(logAction, {}));
        };
        try {
            // Every selected taxpayer may need a block: a selection that cannot
            // fit stops at once.
            const int block = xls.RowCount();
            // The size is widened before multiplying, so a large selection cannot overflow int
            // ahead of the check.
            CheckSheetRows(qint64(taxpayers.size()) * block);
            xls.ZeroText = QStringLiteral("-");

            TContor &progress = TContor::instance();
            progress.Descr->setText(QStringLiteral("Generare Note de plata..."));
            progress.Bar->setMaximum(int(taxpayers.size() / 10));
            progress.ShowProgress();
            const AccountBook accounts = AccountBook::load(w);

            // The notes and their lines first, so the rows they take are known
            // before anything is written.
            struct Note {
                // Points into taxpayers, which is const and outlives the notes, so the address
                // stays good for the second pass.
                const Taxpayer *t;
                qint64 total;
                QVector<NoteLine> lines;
            };
            QVector<Note> notes;
            qint64 rows = 0;
            QSet<qint64> ids;
            // The set limits the amounts read to the selected taxpayers; owed.of then gives each
            // one's rows in the loop.
            for (const Taxpayer &t : taxpayers) ids.insert(t.idgos);
            // The notes grant no bonus: no granted one is read.
            const records::RowsByTaxpayer owed(DataFolderAmountTables(QDate()), &ids);
            for (int i = 0; i < taxpayers.size(); ++i) {
                // One step for ten taxpayers, matching the maximum set above: 25 taxpayers give a
                // maximum of 2 and steps at i = 9 and i = 19.
                if (i % 10 == 9) progress.StepIt();
                const Taxpayer &t = taxpayers[i];
                const AmountsAtDate a = ComputeAmountsDue(owed.of(t.idgos), t.person, c.dataAzi, t.noTax, true);
                // Both limits are included: with 10 to 50, totals of 10 and 50 get a note, 9 and
                // 51 do not. A range that starts at 0 also lets through a total of 0, which is
                // refused when no range is set.
                const bool qualifies = c.sumLim ? (c.sumMin <= a.total && a.total <= c.sumMax) : a.total > 0;
                if (qualifies) {
                    notes.append({&t, a.total, NoteLinesFromAmounts(a, accounts, t.person, FeeColumns::Split)});
                    // The block already has the row of the first line, so each further line adds
                    // one: a block of 30 rows with 4 lines takes 33, and with no lines still 30.
                    // The advance of row in the second pass must use the same sum.
                    rows += block + qMax<qint64>(0, notes.last().lines.size() - 1);
                }
            }
            // The first check counted one line per note; this one counts the further lines too. It
            // comes before a notice is held or a number is used.
            CheckSheetRows(rows);

            const core::TownHallIdentity hall = core::townHallIdentity();
            const QString user = core::userName();
            const QString dateText = c.dataInreg.toString(QStringLiteral("dd.MM.yyyy"));
            qint64 number = c.nrInreg;
            // The template's block stays last as the pattern of the next note:
            // each note but the last takes a copy of it and fills the upper one.
            int row = 1;
            int breaks = 0;
            for (int k = 0; k < notes.size(); ++k) {
                const Note &n = notes[k];
                const Taxpayer &t = *n.t;
                const int last = row + block - 1;
                // The copy must be made before the tags are replaced, or the next note would start
                // from this one's texts with no tags left. With a block of 30 rows, the first
                // note's copy goes to row 31; if that note has 4 lines, the next one starts at 1 +
                // 30 + 3 = 34.
                if (k + 1 < notes.size()) xls.CopyRowBlock(row, last, last + 1, 1, Columns);
                // An Excel 97 sheet holds at most 1026 manual page breaks.
                if (k > 0 && breaks < MaxPageBreaks) {
                    xls.AddPageBreak(row);
                    ++breaks;
                }
                // The search is kept to this block's rows, so the tags of the pattern copied below
                // stay in place for the next note.
                const auto put = [&](const char *key, const QString &value) {
                    xls.ReplaceFirstFrom(QLatin1String(key), value, row, last, Columns);
                };
                const QString nrData = QStringLiteral("Nr.%1 / %2").arg(number).arg(dateText);
                put("[PRIMARIA]", hall.name);
                // Each call replaces one occurrence, so the tag is put twice to fill two places in
                // the block.
                put("[NRDATA]", nrData);
                put("[NRDATA]", nrData);
                put("[CUI]", hall.cui);
                put("[ADRESAPRIM]", hall.locality);
                put("[USER]", user);
                put("[ROL]", t.rol);
                put("[ADRESA]", c.village + QStringLiteral(", ") + core::FormatAddress(t.street, t.address));
                put("[NUMEP]", TaxpayerKey(t.name, t.cnp, t.person));

                records::NoticeRow notice;
                notice.taxpayerId = t.idgos;
                notice.number = number;
                notice.date = c.dataInreg;
                notice.amount = Currency::fromLei(n.total);
                notice.roll = t.rol;
                notice.name = t.name;
                notice.personalCode = t.cnp;
                notice.street = t.street;
                notice.address = t.address;
                // Held before the lines are filled in, so if the filling stops the batch, the
                // catch still writes this notice with its number.
                held.append(notice);
                // Only notes made use a number, so skipped taxpayers leave no gap: three notes
                // starting from 15 take 15, 16 and 17, and NRINS becomes 18.
                ++number;
                heldNext = number;
                ++out.notes;
                // With 1200 notes this writes two pieces of 500, and the call after the loop
                // writes the remaining 200. heldNext is already updated here, so the counter
                // stored fits the rows just written.
                if (held.size() >= NoticesPerWrite) writeHeld();

                // The lines are held in memory, but still take their work
                // table's name: a temp folder with no free name stops the
                // batch here, as it always has.
                if (core::TempFileName(QStringLiteral("I"), QStringLiteral(".dbf")).isEmpty())
                    throw ReportStop(NoTempNameText(QStringLiteral("I"), QStringLiteral(".dbf")));
                NoteLinesData lines(n.lines);
                xls.FillFromDataSet(lines, row, Columns);
                row += block + qMax<int>(0, int(n.lines.size()) - 1);
            }
            writeHeld();
            // With no notes the template's own block is still there with its tags unfilled, so it
            // is taken out.
            if (notes.isEmpty()) xls.DeleteRows(1, block);
            progress.HideProgress();
            out.nextNumber = number;
            // Needed when no note was made: writeHeld then returns early, and this stores the
            // first number chosen as the current NRINS.
            core::Settings::SetCounterValue(user, QStringLiteral("NRINS"), QString::number(number));
            // A single taxpayer without a note gets a message instead of an empty workbook. ran is
            // still true here, so callers must look at notes to learn whether one was made.
            if (c.oneTaxpayer && out.notes == 0) {
                xls.XCell.CloseFile();
                TErori::ShowMessageBox(heading,
                                       QStringLiteral("Contribuabilul nu are de plata o suma in conditiile alese.\r"
                                                      "Nu s-a emis nici o nota de plata."),
                                       MsgKind::Information, MsgButton::OK);
                out.ran = true;
                return;
            }
            out.workbook = xls.WorkFileName;
            xls.Finish(true);
            out.ran = true;
        } catch (...) {
            // Used on both ways out of the catch. The workbook is tested first because the failure
            // may come after it was already closed.
            const auto close = [&] {
                TContor::instance().HideProgress();
                if (xls.XCell.IsOpen()) xls.XCell.CloseFile();
            };
            try {
                writeHeld();
            } catch (...) {
                close();
                throw; // the notices not written are what is reported
            }
            close();
            // The inner try is over by now, so this passes on the error that stopped the batch.
            throw;
        }
    });
    return out;
}

} // namespace enforcement
