// The receipt of a collection document: summary, labels and output.
#include "collections/print/ReceiptPrint.h"
#include "collections/print/ReceiptForm.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "core/TextServices.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "platform/PlatformError.h"
#include "platform/ShellOpen.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "core/TownHallSettings.h"
#include <algorithm>

namespace collections {

namespace {

// Turns the lines of one collection document into a printed receipt. PrintReceipt drives the
// steps: it reads the lines, has them summed into rows, stops if the first row is not of a
// printable kind, fills the label texts, has the form built from them and sends it to one output.
// Lines are summed together when this function gives them the same key, the seventeen identity
// columns joined by a control character. The separator keeps neighbouring columns apart, so "AB" +
// "C" differs from "A" + "BC"; a null number becomes an empty part, distinct from 0.
QString seventeen(const records::ReceiptLine &l)
{
    const QString sep = QStringLiteral("\x1f");
    return QStringList{l.tip,
                       l.seria,
                       l.nr ? QString::number(*l.nr) : QString(),
                       l.datai.toString(Qt::ISODate),
                       l.satul,
                       l.rol,
                       l.grupa,
                       l.denum,
                       l.codclas,
                       l.nume,
                       l.cnp,
                       l.strada,
                       l.adresa,
                       l.tipf,
                       l.platnume,
                       l.incanume,
                       l.legitima}
        .join(sep);
}

} // namespace

QVector<ReceiptSummaryRow> SummariseReceipt(const QVector<records::ReceiptLine> &lines)
{
    QVector<ReceiptSummaryRow> out;
    // keys[i] belongs to out[i]; both grow together, and the sort may break the pairing only
    // because it comes after the last lookup.
    QStringList keys;
    for (const records::ReceiptLine &l : lines) {
        const QString key = seventeen(l);
        int at = int(keys.indexOf(key));
        if (at < 0) {
            keys << key;
            ReceiptSummaryRow r;
            // The copy carries the identity columns, but its own amounts are those of the group's
            // first line alone; read the sums from ram1, cur1, pen1 and red1.
            r.line = l;
            out.append(r);
            at = int(out.size()) - 1;
        }
        // Taken after the append, which may move the elements and leave an earlier reference
        // dangling.
        ReceiptSummaryRow &r = out[at];
        r.ram1 += l.restanta;
        // For example curent 100, depozit 10, restanta 40, major 5 and reducere 10 give cur1 110,
        // ram1 40, pen1 5, red1 10 and a total of 145.
        r.cur1 += l.curent + l.depozit;
        r.pen1 += l.majorest + l.major;
        r.red1 += l.reducere;
    }
    // Rows can share a GRUPA and differ in another identity column; the stable sort keeps those in
    // the order they were first met.
    std::stable_sort(out.begin(), out.end(), [](const ReceiptSummaryRow &a, const ReceiptSummaryRow &b) {
        return a.line.grupa < b.line.grupa;
    });
    return out;
}

// Judges the document by its first row after sorting; an empty summary does not print.
bool PrintableReceipt(const QVector<ReceiptSummaryRow> &rows)
{
    if (rows.isEmpty()) return false;
    const records::ReceiptLine &l = rows.first().line;
    return l.tip == QLatin1String("C") || (l.tip == QLatin1String("V") && l.seria == QLatin1String("CARD BANCA"));
}

// The keys written here must match the names in ReceiptFormLabels, which BuildReceiptForm looks up
// one by one. An empty summary still gives a full set: blank identity texts, dashes in the nine
// lines and zero totals.
ReceiptLabels FillReceiptLabels(const QVector<ReceiptSummaryRow> &rows)
{
    const core::AdminSettings &s = core::AdminSettings::instance();
    ReceiptLabels out;
    QMap<QString, QString> &t = out.text;
    // Payer, series, date and cashier come from the first row alone, even where later rows differ.
    const records::ReceiptLine first = rows.isEmpty() ? records::ReceiptLine{} : rows.first().line;
    const bool person = first.tipf == QLatin1String("F");
    t["JudC1"] = QStringLiteral("Judetul ") + core::townHallIdentity(s).county;
    t["LocC1"] = core::townHallIdentity(s).name;
    t["CUIC1"] = QStringLiteral("Cod inregistrare fiscala (C.U.I.):") + core::townHallIdentity(s).cui;
    const QString locality = core::townHallIdentity(s).locality.toUpper();
    t["LocCL1"] = locality;
    t["SeriaC1"] = first.seria;
    t["NrC1"] = first.nr ? QString::number(*first.nr) : QString();
    t["TipF1"] = person ? QStringLiteral("PF") : QStringLiteral("PJ");
    // One column, cnp, holds the code for both kinds of payer; tipf decides which of the two
    // labels shows it, and the other gets a dash.
    t["CNPC1"] = person ? first.cnp : QStringLiteral(" - ");
    t["CUI1"] = person ? QStringLiteral(" - ") : first.cnp;
    t["ROLC1"] = first.rol;
    t["NumeT1"] = first.nume;
    t["AdresaT1"] = core::FormatAddress(first.strada, first.adresa);
    t["Platitor1"] = first.platnume;
    t["DataInc1"] = first.datai.toString(QStringLiteral("dd.MM.yyyy"));
    t["Leg1"] = first.legitima;
    t["INCA1"] = first.incanume;
    qint64 cur = 0, res = 0, dob = 0, bon = 0;
    // The form has nine lines; those without a row are filled with dashes so that no label stays
    // blank.
    for (int k = 1; k <= 9; ++k) {
        const QString n = QString::number(k);
        if (k <= rows.size()) {
            const ReceiptSummaryRow &r = rows[k - 1];
            t["I1" + n] = r.line.grupa + QStringLiteral(" - ") + r.line.denum;
            t["C1" + n] = r.line.codclas;
            t["CUR1" + n] = QString::number(r.cur1);
            t["RES1" + n] = QString::number(r.ram1);
            t["DOB1" + n] = QString::number(r.pen1);
            t["BON1" + n] = QString::number(r.red1);
            t["TOT1" + n] = QString::number(r.total());
        } else {
            for (const char *p : {"I1", "C1", "CUR1", "RES1", "DOB1", "BON1", "TOT1"})
                t[QLatin1String(p) + n] = QStringLiteral(" - ");
        }
    }
    // Summed over all the rows and not over the printed lines, so rows past the ninth count in the
    // totals too.
    for (const ReceiptSummaryRow &r : rows) {
        cur += r.cur1;
        res += r.ram1;
        dob += r.pen1;
        bon += r.red1;
    }
    t["TCUR1"] = QString::number(cur);
    t["TRES1"] = QString::number(res);
    t["TDOB1"] = QString::number(dob);
    t["TBON1"] = QString::number(bon);
    // Same formula as ReceiptSummaryRow::total(); the two must change together or the foot will
    // not agree with the lines.
    t["TTOT1"] = QString::number(cur + res + dob - bon);
    t["RepLabel12"] = QStringLiteral(
        "Chitantele sunt valabile numai daca au aplicat pe verso sigiliul autoritatii "
        "administratiei publice locale.");
    // The locality was upper-cased above, so the match does not depend on how the setting is
    // typed.
    out.seal = locality.contains(QLatin1String("BELCUTA"));
    return out;
}

QString PrintReceipt(qint64 idchit, const QString &tablePath)
{
    const QVector<ReceiptSummaryRow> rows = SummariseReceipt(records::select<records::ReceiptLine>(
        tablePath, QStringLiteral("IDCHIT=?"), {db::Value::fromNumber(double(idchit))}));
    // A document number that matches no line also ends here, because the summary is then empty.
    if (!PrintableReceipt(rows)) return {};
    const std::unique_ptr<rep::TReport> report = BuildReceiptForm(FillReceiptLabels(rows));
    const core::OutputOptions output = core::outputOptions();
    const QString heading = QStringLiteral("Listare chitanta");
    const QString again = QStringLiteral("Intrati la istoric chitante si listati din nou!");
    if (output.receiptPdf) {
        const QString pdf = core::TempFileName(QStringLiteral("Chit"), QStringLiteral(".pdf"));
        try {
            // Thrown inside the try so that a missing free name is reported in the same box as a
            // failed export.
            if (pdf.isEmpty())
                throw platform::PlatformError(
                    QStringLiteral("Nu exista un nume liber Chit<n>.pdf (0-100) in folderul Temp."));
            rep::TRepPDFDocumentFilter filter(pdf);
            report->ExportToFilter(&filter);
            // An export that ends without an exception but with nothing written returns quietly:
            // no box, and no file opened.
            if (!filter.Written()) return {};
        } catch (const std::exception &e) {
            core::ShowEngineError(heading, e, QStringLiteral("Chitanta nu a fost scrisa ca PDF. ") + again);
            return {};
        }
        // Stands after the try block, so the filter has already been destroyed when another
        // program opens the file.
        platform::openWithAssociatedProgram(pdf);
        return pdf;
    }
    try {
        if (output.receiptPreview) report->PreviewModal();
        else report->Print();
    } catch (const std::exception &) {
        TErori::ShowMessageBox(
            heading, QStringLiteral("Imprimanta nu este pregatita sau nu este instalata!") + core::LineBreak + again,
            MsgKind::Error, MsgButton::OK);
    }
    // Preview and printer give an empty result whether or not they succeed; only the PDF branch
    // returns a path.
    return {};
}

} // namespace collections
