// The fiscal certificate: pairs, property texts, amounts, the parcels table.
#include "enforcement/documents/certificate/FiscalCertificate.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "core/TextServices.h"
#include "core/ui/Errori.h"
#include "documents/RTFReplace.h"
#include "platform/FileResolve.h"
#include "platform/WholeFile.h"
#include "platform/db/Quote.h"
#include "platform/db/Value.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/CNPEdit.h"
#include "core/TownHallSettings.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace enforcement::documents {

namespace {

// Fills an RTF template with one taxpayer's data, writes the result to a temporary file and shows
// it. MakeFiscalCertificate drives the work: it builds the amount lines, checks them against the
// rows the template has, then feeds marker and value pairs to a TRTFReplace. Land comes either
// from the dialog's lines, in a single pass, or from the agricultural register. The register route
// needs two passes, because the parcel table with its own markers must be in the file before those
// markers can be filled. The small text functions turn numbers, codes and categories into what the
// cells show.
const QString Heading = QStringLiteral("Certificat Fiscal");

// An invalid date gives an empty text, so its marker is paired with nothing rather than with a
// wrong date.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// One Cap2B row, reduced to what a table row prints. The surfaces are in square metres and become
// hectares only in ParcelSurface.
struct Parcel {
    QString tarla, nrtarla, nrparc, nrcad, blocf;
    int categ = 0;
    double supin = 0, supex = 0;
};

QString registerTable(const QString &folder, const char *file)
{
    return db::quote(platform::resolveIn(folder, QLatin1String(file)));
}

// The parcels of the taxpayer in the agricultural register; false when the
// register does not identify it.
bool registerParcels(const CertificateInput &in, QVector<Parcel> &out)
{
    db::TQuery q;
    // Joins each register entry to its volume, because the locality needed to tell apart entries
    // with the same ROL is kept on the volume.
    q.SQL.Add(QStringLiteral("SELECT A.IDID, B.LOCALIT FROM ") + registerTable(in.registerFolder, "Identificare.dbf")
              + QStringLiteral(" A, ") + registerTable(in.registerFolder, "Volume.dbf") + QStringLiteral(" B"));
    q.SQL.Add(QStringLiteral("WHERE A.IDVOL=B.IDVOL AND A.ROL=?"));
    q.Params.Add(db::Value::fromText(in.taxpayer.rol.trimmed()));
    q.Open();
    // Returning here leaves out untouched. The caller treats false as no land, which differs from
    // true with an empty list, where the taxpayer is known but has no parcels for the year.
    if (q.Eof()) return false;
    // The first entry is the fallback: if no volume's locality equals the window's, its IDID is
    // used. With entries in localities A and B, choosing B takes the second, while choosing C
    // keeps the first.
    db::Value id = q.FieldByName(QStringLiteral("IDID")).AsValue();
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("LOCALIT")).AsString().trimmed() == in.locality.trimmed()) {
            id = q.FieldByName(QStringLiteral("IDID")).AsValue();
            break;
        }
    q.Close();

    db::TQuery p;
    // Only the rows whose ANUL equals the current fiscal year are read, so parcels recorded for
    // other years do not reach the certificate.
    p.SQL.Add(QStringLiteral("SELECT * FROM ") + registerTable(in.registerFolder, "Cap2B.dbf")
              + QStringLiteral(" WHERE IDID=? AND ANUL=?"));
    // The order matters beyond looks: a parcel's position in the list becomes the number in its
    // [L<i>C<j>] markers, and so its row in the table.
    p.SQL.Add(QStringLiteral("ORDER BY RAND"));
    p.Params.Add(id);
    p.Params.Add(db::Value::fromNumber(core::FiscalYear.toDouble()));
    p.Open();
    auto text = [&p](const char *f) { return p.FieldByName(QLatin1String(f)).AsString().trimmed(); };
    for (p.First(); !p.Eof(); p.Next()) {
        Parcel x;
        x.tarla = text("TARLA");
        x.nrtarla = text("NRTARLA");
        x.nrparc = text("NRPARC");
        x.nrcad = text("NRCAD");
        x.blocf = text("BLOCF");
        x.categ = int(p.FieldByName(QStringLiteral("CATEG")).AsInteger());
        x.supin = p.FieldByName(QStringLiteral("SUPIN")).AsFloat();
        x.supex = p.FieldByName(QStringLiteral("SUPEX")).AsFloat();
        out.append(x);
    }
    p.Close();
    return true;
}

// Replaces the first "[CAP2B]" of the written file and puts the table
// after the first "}" that follows it.
void insertParcelTable(const QString &file, int parcels)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = f.readAll();
    f.close();
    // Upper-casing a QByteArray keeps its length, so a position found in the copy is valid in the
    // original bytes. The search therefore accepts the marker in any case.
    const int at = bytes.toUpper().indexOf("[CAP2B]");
    if (at < 0) return;
    const QByteArray title("Terenuri in proprietate");
    // 7 is the length of "[CAP2B]". The marker's place becomes the table's title and keeps the
    // formatting of the RTF group around it.
    bytes.replace(at, 7, title);
    // The table goes after the closing brace that follows the title, so that its row definitions
    // stand outside that text group. Without such a brace the function returns before writing, and
    // the file keeps its marker.
    const int brace = bytes.indexOf('}', at + title.size());
    if (brace < 0) return;
    bytes.insert(brace + 1, "\r\n" + ParcelTable(parcels).toLatin1());
    platform::writeWholeFileOrThrow(file, bytes);
}

// Four decimals at most, without trailing zeros: 0.25 is first "0.2500" and then "0.25", and 3
// goes from "3.0000" through "3." to "3". The test for the point protects whole numbers such as 10
// from losing their own zeros.
QString shortest(double v)
{
    QString t = QString::number(v, 'f', 4);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}

} // namespace

QString CertificateAddressing(bool isPerson, const QString &cnp)
{
    if (!isPerson) return QStringLiteral("persoana juridica");
    // Anything other than "masculin" from the sex rule falls to "doamna", so there is no third
    // form for a person.
    return widgets::TCNPEdit::sex(cnp.trimmed()) == QLatin1String("masculin") ? QStringLiteral("domnul")
                                                                              : QStringLiteral("doamna");
}

// Each list has its own sum, but the columns stay the same: name, current, arrears, surcharge,
// line total. A main tax of 100 with arrears 20 and surcharge 5 gives 125. A list without arrears
// or surcharges shows "0" there. The lines keep list order, which fixes their row numbers in the
// template.
QVector<CertificateAmountLine> CertificateAmountLines(const CertificateInput &in, qint64 *total)
{
    QVector<CertificateAmountLine> out;
    qint64 sum = 0;
    auto n = [](qint64 v) { return QString::number(v); };
    for (const taxes::MainTaxDue &r : in.ti) {
        const qint64 t = r.cur1 + r.ram1 + r.major1;
        out.append({r.rec.grupa, n(r.cur1), n(r.ram1), n(r.major1), n(t)});
        sum += t;
    }
    for (const taxes::DebitDue &r : in.td) {
        const qint64 t = r.rec.sumac + r.major;
        out.append({r.rec.grupa, n(r.rec.sumac), QStringLiteral("0"), n(r.major), n(t)});
        sum += t;
    }
    for (const taxes::FeeDue &r : in.tt) {
        // The line's reduction is granted, as in the window's total to pay.
        const qint64 current = r.cur1 - r.rec.reduc;
        // With cur1 50, reduc 10 and rest1 5, the current column shows 40 and the line total is
        // 45.
        const qint64 t = current + r.rest1;
        out.append({r.rec.grupa, n(current), n(r.rest1), QStringLiteral("0"), n(t)});
        sum += t;
    }
    // The total is optional; a caller that needs only the lines may pass null.
    if (total) *total = sum;
    return out;
}

int TemplateAmountRows(const QByteArray &text)
{
    // The closing dot is part of the marker, so ".den1." cannot be confused with the start of
    // ".den12.".
    static const QRegularExpression den(QStringLiteral("\\.den(\\d+)\\."), QRegularExpression::CaseInsensitiveOption);
    int highest = 0;
    auto it = den.globalMatch(QString::fromLatin1(text));
    while (it.hasNext()) highest = std::max(highest, it.next().captured(1).toInt());
    // This is the highest number and not a count: markers 1, 2 and 12 give 12. A template without
    // markers gives 0, so even one line then triggers the warning about room.
    return highest;
}

QString ParcelSurface(double supin, double supex) { return shortest(std::round(supin + supex) / 10000.0); }

QString ParcelCategory(int categ)
{
    static const char *names[] = {"arabil", "pasuni",  "fanete",      "vii",         "livezi", "gradini",
                                  "paduri", "drumuri", "constructii", "neproductiv", "ape"};
    // Codes run from 1, the array from 0, so 1 is "arabil" and 11 is "ape". Codes outside that
    // range leave the cell empty.
    return categ >= 1 && categ <= 11 ? QLatin1String(names[categ - 1]) : QString();
}

QString ParcelTable(int parcels)
{
    // Right edges of the eight cells in twips, measured as absolute positions and not as widths,
    // so they must keep growing. Their count must match the headings and the eight markers of each
    // row.
    static const int right[] = {2268, 3119, 4111, 5245, 6096, 7513, 8789, 10065};
    static const char *heads[] = {"Denumire tarla", "Tarla numar", "Parcela numar",  "Numar cadastral",
                                  "Bloc fizic",     "Categoria",   "Suprafata (ha)", "Incadrare"};
    // RTF keeps no table-wide layout, so each row repeats its full cell definitions. The first
    // argument is the top border's width, the second that of the other three.
    auto row = [&](int top, int other) {
        QString r = QStringLiteral("\\trowd\\trgaph108\\trleft-142\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3\r\n");
        for (int x : right)
            r += QStringLiteral(
                     "\\clvertalc\\clbrdrt\\brdrs\\brdrw%1\\clbrdrl\\brdrs\\brdrw%2\\clbrdrb\\brdrs\\brdrw%2"
                     "\\clbrdrr\\brdrs\\brdrw%2\\cellx%3\r\n")
                     .arg(top)
                     .arg(other)
                     .arg(x);
        return r;
    };
    QString t = row(20, 20);
    for (const char *h : heads)
        t += QStringLiteral("\\pard\\plain\\intbl\\qc{\\f0\\fs18\\b ") + QLatin1String(h)
             + QStringLiteral("}\\cell\r\n");
    t += QStringLiteral("\\row\r\n");
    for (int i = 1; i <= parcels; ++i) {
        // The last parcel row has the thinner top border: with three parcels, rows 1 and 2 get 20
        // and row 3 gets 10. With zero parcels the loop does not run and only the heading row is
        // left.
        t += row(i < parcels ? 20 : 10, 10);
        for (int j = 1; j <= 8; ++j)
            t += QStringLiteral("\\pard\\plain\\intbl\\qc{\\f0\\fs18  [L%1C%2]}\\cell\r\n").arg(i).arg(j);
        // Two spaces stand before the marker in the cell above: RTF takes the first as the end of
        // the control word, the second is printed.
        t += QStringLiteral("\\row\r\n");
    }
    // Resets the paragraph so that the template's text after the table is no longer part of a
    // cell.
    t += QStringLiteral("\\pard\\plain\r\n");
    return t;
}

// The context must describe the same taxpayer as in.taxpayer: buildings are read through the
// context, vehicles through the record's idgos.
QString MakeFiscalCertificate(const CertificateInput &in, const PropertyContext &context)
{
    const bool isPerson = in.taxpayer.tip.trimmed() == QLatin1String("FIZICA");
    const QString templateName = isPerson ? QStringLiteral("CFiscal4.rtf") : QStringLiteral("CFiscalPJ.rtf");
    const QString templatePath = platform::resolveIn(core::folders().data, templateName);
    QFile templateFile(templatePath);
    if (!templateFile.open(QIODevice::ReadOnly)) {
        TErori::ShowMessageBox(Heading,
                               QStringLiteral("Fisierul \\DATA\\") + templateName
                                   + QStringLiteral(" nu exista!\rRefaceti modelul initial din meniul Modele."),
                               MsgKind::Error, MsgButton::OK);
        return {};
    }
    // The template is read once just to learn how many amount rows it can show, before the
    // replacing starts.
    const int rows = TemplateAmountRows(templateFile.readAll());
    templateFile.close();

    qint64 total = 0;
    const QVector<CertificateAmountLine> lines = CertificateAmountLines(in, &total);
    // Only a warning, after which the certificate is still made. With 5 lines and 3 rows the
    // message names rows 4 - 5 as left out.
    if (lines.size() > rows)
        TErori::ShowMessageBox(Heading,
                               QStringLiteral("Certificatul are %1 randuri de sume, iar modelul %2 are loc pentru %3."
                                              "\rRandurile %4 - %1 nu apar in document, dar sunt cuprinse in total.")
                                   .arg(lines.size())
                                   .arg(templateName)
                                   .arg(rows)
                                   .arg(rows + 1),
                               MsgKind::Warning, MsgButton::OK);

    core::AdminSettings &s = core::AdminSettings::instance();
    const CertificateDetailsValues &d = in.details;
    const records::TaxpayerRecord &t = in.taxpayer;
    TRTFReplace rtf;
    rtf.RTFSursa = templatePath;
    rtf.RTFDest = core::TempFileName(QStringLiteral("Cert"), QStringLiteral(".rtf"));
    if (rtf.RTFDest.isEmpty() || !rtf.BeginDoc(false)) {
        TErori::ShowMessageBox(Heading, QStringLiteral("Certificatul nu poate fi scris in folderul Temp!"),
                               MsgKind::Error, MsgButton::OK);
        return {};
    }
    const QVector<QPair<QString, QString>> pairs = {
        {"[JUDET]", core::townHallIdentity(s).county},
        {"[PRIMARIA]", core::townHallIdentity(s).name},
        {"[PRIMAR]", core::townHallIdentity(s).mayor},
        {"[COMUNA]", core::townHallIdentity(s).locality},
        {"[CUI]", core::townHallIdentity(s).cui},
        {"[CNP]", t.cnp.trimmed()},
        {"[DL]", CertificateAddressing(isPerson, t.cnp)},
        {"[NUMEP]", t.numep.trimmed()},
        {"[ADRESA]", core::FormatAddress(t.strada.trimmed(), t.adresa.trimmed())},
        {"[ROL]", t.rol.trimmed()},
        {"[CERTNR]", d.cfNr},
        {"[CERTDATA]", dateText(d.cfData)},
        {"[CERENR]", d.cereNr},
        {"[CEREDATA]", dateText(d.cereData)},
        {"[CITIP]", d.ciTip},
        {"[CISERIA]", d.ciSeria},
        {"[CINR]", d.ciNr},
        {"[UTILIZATOR]", core::userName()},
        {"[SUPPOZ]", d.supPoz},
        {"[SERVESTE]", d.serveste},
        {"[TAXA]", d.taxa},
        {"[CHITNR]", d.chitNr},
        {"[CHITDATA]", dateText(d.chitData)}};
    for (const auto &[key, value] : pairs) rtf.AddPair(key, value);
    // An empty choice stands for all properties, and the certificate then lists the buildings.
    rtf.AddPair(QStringLiteral("[SUP]"),
                d.chosenProperty.isEmpty() ? CertificateBuildingsText(context) : d.chosenProperty);

    if (!d.fromRegister) {
        QStringList land;
        // Land and yard lines are picked out of the dialog's mixed list by these words, so
        // changing the wording in PropertyLines would drop them here.
        for (const QString &line : d.propertyLines)
            if (line.contains(QLatin1String("intravilan")) || line.contains(QLatin1String("extravilan"))
                || line.contains(QLatin1String("curti")))
                land << line;
        rtf.AddPair(QStringLiteral("[CAP2B]"),
                    land.isEmpty() ? QStringLiteral("Nu detine terenuri.") : land.join(QStringLiteral("; ")));
    } else {
        QVector<Parcel> parcels;
        if (!registerParcels(in, parcels)) {
            rtf.AddPair(QStringLiteral("[CAP2B]"), QStringLiteral("Nu detine terenuri."));
        } else {
            // No "[CAP2B]" pair is added on this route, because insertParcelTable must still find
            // that marker in the written file. EndDoc has to come before it, since it reopens the
            // file by name.
            rtf.AppendBody(1);
            rtf.EndDoc();
            insertParcelTable(rtf.RTFDest, int(parcels.size()));
            // The first pass's output becomes the second pass's source, under a new destination
            // name. The old pairs are cleared because their values are already in the text.
            rtf.RTFSursa = rtf.RTFDest;
            rtf.RTFDest = core::TempFileName(QStringLiteral("Certif"), QStringLiteral(".rtf"));
            rtf.ClearPairs();
            if (rtf.RTFDest.isEmpty() || !rtf.BeginDoc(false)) {
                TErori::ShowMessageBox(Heading, QStringLiteral("Certificatul nu poate fi scris in folderul Temp!"),
                                       MsgKind::Error, MsgButton::OK);
                return {};
            }
            for (int i = 0; i < parcels.size(); ++i) {
                const Parcel &p = parcels[i];
                const QString cell = QStringLiteral("[L%1C%2]").arg(i + 1);
                rtf.AddPair(cell.arg(1), p.tarla);
                rtf.AddPair(cell.arg(2), p.nrtarla);
                rtf.AddPair(cell.arg(3), p.nrparc);
                rtf.AddPair(cell.arg(4), p.nrcad);
                rtf.AddPair(cell.arg(5), p.blocf);
                rtf.AddPair(cell.arg(6), ParcelCategory(p.categ));
                rtf.AddPair(cell.arg(7), ParcelSurface(p.supin, p.supex));
                // Any surface inside the built-up area decides the label: SUPIN 100 with SUPEX 900
                // prints "intravilan".
                rtf.AddPair(cell.arg(8), p.supin > 0 ? QStringLiteral("intravilan") : QStringLiteral("extravilan"));
            }
        }
    }
    // With the register, the parcel table has taken the place of "[CAP2B]" and the vehicles go to
    // "[AUTO]". Without it they share the key of the land text and are added after it.
    const QString vehicleKey = d.fromRegister ? QStringLiteral("[AUTO]") : QStringLiteral("[CAP2B]");
    for (const QString &v : CertificateVehicleTexts(t.idgos)) rtf.AddPair(vehicleKey, v);
    rtf.AddPair(QStringLiteral("[NEINMATRICULATE]"), UnregisteredVehiclesText(t.idgos));

    // At least 15 rows are paired, so that unused template rows show dashes instead of markers:
    // with 3 lines, rows 4 to 15 get "-". These pairs are added after the register branch and so
    // belong to the last pass.
    for (int n = 1; n <= std::max<int>(15, int(lines.size())); ++n) {
        const bool real = n <= lines.size();
        const CertificateAmountLine l = real ? lines[n - 1] : CertificateAmountLine{"-", "-", "-", "-", "-"};
        const QString k = QString::number(n) + QLatin1Char('.');
        rtf.AddPair(QStringLiteral(".DEN") + k, l.den);
        rtf.AddPair(QStringLiteral(".C") + k, l.c);
        rtf.AddPair(QStringLiteral(".R") + k, l.r);
        rtf.AddPair(QStringLiteral(".M") + k, l.m);
        rtf.AddPair(QStringLiteral(".T") + k, l.t);
    }
    rtf.AddPair(QStringLiteral("[TOTAL]"), QString::number(total));
    rtf.AppendBody(1);
    rtf.EndDoc();
    rtf.Show(false);
    return rtf.RTFDest;
}

} // namespace enforcement::documents
