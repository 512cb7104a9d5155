// The confirmation of receipt of debts: the dialog's lists and checks, and
// the document.
#include "enforcement/documents/confirmation/DebtConfirmation.h"
#include "collections/TypedAmount.h"
#include "core/AdminSettings.h"
#include "core/AmountInWords.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "documents/RTFReplace.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "core/TownHallSettings.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace enforcement::documents {

namespace {

// Supplies the confirmation dialog with its lists and checks, and writes the document. Two readers
// load the classification items and the taxpayers, CheckPick judges what was typed and gives the
// index of the matching taxpayer, and Choose turns that taxpayer and the classification item into
// texts of limited width. Separately, MakeDebtConfirmation reads a stored row by its id, turns it
// into placeholder pairs and fills the template. Nothing is kept between calls, so the caller
// holds the taxpayer list and must index the same list it gave to CheckPick.
const QString PF = QStringLiteral("  >> PF >>  ");
const QString PJ = QStringLiteral("  >> PJ >>  ");

QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// Empty, non-numeric and out-of-range text all give 0, so the "<= 0" tests in CheckPick refuse
// them together with a typed 0.
qint64 whole(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

QStringList ClassificationItems()
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT DISTINCT GRUPA, CODCLF, CODCLJ FROM ")
              + db::quote(core::dataFile(QStringLiteral("CODCL.dbf"))));
    q.SQL.Add(QStringLiteral("ORDER BY GRUPA"));
    q.Open();
    QStringList items;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString group = q.FieldByName(QStringLiteral("GRUPA")).AsString().trimmed();
        const QString f = q.FieldByName(QStringLiteral("CODCLF")).AsString().trimmed();
        const QString j = q.FieldByName(QStringLiteral("CODCLJ")).AsString().trimmed();
        items << group + PF + f;
        // Equal accounts give one item: accounts 10 and 10 list only the PF line, while 10 and 20
        // list a PF line with 10 and a PJ line with 20.
        if (j != f) items << group + PJ + j;
    }
    q.Close();
    return items;
}

// Reverses the joining done in ClassificationItems. For "TEREN  >> PJ >>  123" the separator
// starts at 5 and is 12 characters long, so the receivable is "TEREN" and the account is read from
// position 17, "123". Text without a separator comes back whole as the receivable, with an empty
// account.
QPair<QString, QString> SplitClassification(const QString &item)
{
    const int at = item.indexOf(QStringLiteral("  >> P"));
    if (at < 0) return {item.trimmed(), QString()};
    // PF.size() serves PJ items too, because both separators have the same length; changing one
    // alone would cut the account in the wrong place.
    return {item.left(at), item.mid(at + PF.size()).trimmed()};
}

QVector<PickerTaxpayer> PickerTaxpayers()
{
    QVector<PickerTaxpayer> out;
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT IDGOS, SATUL, ROL, NUMEP, CNP, STRADA, ADRESA FROM ")
              + db::quote(core::dataFile(QStringLiteral("Gospodar.dbf"))));
    q.Open();
    out.reserve(int(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next()) {
        PickerTaxpayer t;
        t.idgos = q.FieldByName(QStringLiteral("IDGOS")).AsInteger();
        // Reads from the row the query stands on, so it has to be called before q.Next().
        auto text = [&q](const char *f) { return q.FieldByName(QLatin1String(f)).AsString().trimmed(); };
        t.satul = text("SATUL");
        t.rol = text("ROL");
        t.numep = text("NUMEP");
        t.cnp = text("CNP");
        t.strada = text("STRADA");
        t.adresa = text("ADRESA");
        out.append(t);
    }
    q.Close();
    // Names and roll numbers compare as text, so for one name "rol.10" comes before "rol.9". The
    // sort is stable: rows equal in both keys keep the order in which the query gave them.
    std::stable_sort(out.begin(), out.end(), [](const PickerTaxpayer &a, const PickerTaxpayer &b) {
        if (a.satul != b.satul) return a.satul < b.satul;
        return a.numer() < b.numer();
    });
    return out;
}

// Stops at the first failed check, so the order of the tests decides which message the user sees.
// A default PickerRefusal has an empty text and means that all passed. `found` is written only on
// a match and may be null.
PickerRefusal CheckPick(PickerInput &in, const QVector<PickerTaxpayer> &taxpayers, int *found)
{
    if (in.village.trimmed().isEmpty()) return {QStringLiteral("Nu ati ales Localitatea!"), QStringLiteral("SatulX")};
    if (in.titular.trimmed().isEmpty()) return {QStringLiteral("Nu ati ales Titularul!"), QStringLiteral("TitularX")};
    const collections::WholeLei sum = collections::TypedWholeLei(in.suma);
    if (!sum.lei) return {sum.problem, QStringLiteral("Suma")};
    if (*sum.lei <= 0) return {QStringLiteral("Mai trebuie si-o suma pe aici..."), QStringLiteral("Suma")};
    if (whole(in.bordNr) <= 0) return {QStringLiteral("Numar borderou incorect!"), QStringLiteral("BordNr")};
    if (whole(in.adrNr) <= 0) return {QStringLiteral("Numar adresa inaintata incorect!"), QStringLiteral("AdrNr")};
    // The blanks are collapsed before the test below, so a name made only of spaces counts as
    // missing. A refusal above this point returns the three texts as they were typed. Locality and
    // address may stay empty.
    in.numeDest = core::NormalizeSpaces(in.numeDest);
    in.locDest = core::NormalizeSpaces(in.locDest);
    in.adrDest = core::NormalizeSpaces(in.adrDest);
    if (in.numeDest.isEmpty()) return {QStringLiteral("Lipseste Nume destinatar!"), QStringLiteral("NumeDest")};
    // The title is compared with numer(), the same text the dialog lists, so a change to that
    // format reaches both sides together. The first match wins.
    for (int i = 0; i < taxpayers.size(); ++i)
        if (taxpayers[i].satul == in.village && taxpayers[i].numer() == in.titular) {
            if (found) *found = i;
            return {};
        }
    return {QStringLiteral("Nu exista Titularul in satul ales!"), QStringLiteral("TitularX")};
}

// Longer texts are cut without notice. Street and address are joined first and then cut to 40
// characters as one text. An empty classification item leaves both codcl and natcl empty.
ChosenTaxpayer Choose(const PickerTaxpayer &t, const QString &codclItem)
{
    const auto [receivable, account] = SplitClassification(codclItem);
    ChosenTaxpayer c;
    c.idgos = QString::number(t.idgos).left(10);
    c.cnp = t.cnp.left(13);
    c.address = core::FormatAddress(t.strada, t.adresa).left(40);
    c.satul = t.satul.left(32);
    c.numep = t.numep.left(40);
    c.rol = t.rol.left(9);
    c.codcl = account.left(24);
    c.natcl = receivable.left(60);
    return c;
}

// An empty row (idconf 0) gives blank amounts instead of "0" and its wording, and a zero nrconf is
// blank too. Each key is the literal placeholder text, so it must match the template.
QVector<QPair<QString, QString>> DebtConfirmationPairs(const records::ConfirmationRow &r)
{
    core::AdminSettings &s = core::AdminSettings::instance();
    // A number that was not set prints as nothing, but one stored as 0 prints as "0".
    auto number = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); };
    const QString suma = QString::number(r.suma);
    return {{QStringLiteral("[JUDET]"), core::townHallIdentity(s).county},
            {QStringLiteral("[LOCALITATEA]"), core::townHallIdentity(s).locality},
            {QStringLiteral("[CF]"), core::townHallIdentity(s).cui},
            {QStringLiteral("[NRCONF]"), r.nrconf ? QString::number(r.nrconf) : QString()},
            {QStringLiteral("[DATACONF]"), dateText(r.dataconf)},
            {QStringLiteral("[BORDNR]"), number(r.bordnr)},
            {QStringLiteral("[BORDATA]"), dateText(r.bordata)},
            {QStringLiteral("[CODCL]"), r.codcl.trimmed()},
            {QStringLiteral("[NUMEDEST]"), r.numedest.trimmed()},
            {QStringLiteral("[ADRDEST]"), r.adrdest.trimmed()},
            {QStringLiteral("[ROL]"), r.rol.trimmed()},
            {QStringLiteral("[NUMEP]"), r.numep.trimmed()},
            {QStringLiteral("[ADRESA]"), core::FormatAddress(r.strada.trimmed(), r.adresa.trimmed())},
            {QStringLiteral("[LOCDEST]"), r.locdest.trimmed()},
            {QStringLiteral("[SUMA]"), r.idconf ? suma : QString()},
            {QStringLiteral("[SUMATEXT]"), r.idconf ? core::AmountInWords(suma) : QString()},
            {QStringLiteral("[ADRNR]"), number(r.adrnr)},
            {QStringLiteral("[ADRDATA]"), dateText(r.adrdata)},
            {QStringLiteral("[NATCL]"), r.natcl.trimmed()},
            {QStringLiteral("[SATUL]"), r.satul.trimmed()}};
}

QString MakeDebtConfirmation(qint64 idconf)
{
    const QString heading = QStringLiteral("Listare Confirmare de primire a debitelor");
    TRTFReplace rtf;
    rtf.RTFSursa = core::dataFile(QStringLiteral("ConfirmareD.rtf"));
    if (!QFileInfo::exists(rtf.RTFSursa)) {
        TErori::ShowMessageBox(heading,
                               QStringLiteral("Fisierul \\DATA\\ConfirmareD.rtf nu exista!\rActualizati programul!"),
                               MsgKind::Error, MsgButton::OK);
        return {};
    }
    // The free output name is settled before the row is read, so a failure here ends the call with
    // no database work.
    if (!rtf.ChooseDest(QDir(core::folders().program).filePath(QStringLiteral("Confirm")))) {
        TErori::ShowMessageBox(
            heading,
            QStringLiteral("Nu mai este liber niciun nume Confirm0.rtf ... Confirm99.rtf in folderul "
                           "programului!\rInchideti confirmarile deschise."),
            MsgKind::Warning, MsgButton::OK);
        return {};
    }
    // The id is bound as a double, which holds whole numbers exactly up to 2^53.
    const QVector<records::ConfirmationRow> rows =
        records::select<records::ConfirmationRow>(core::dataFile<records::ConfirmationRow>(),
                                                  QStringLiteral("IDCONF=?"), {db::Value::fromNumber(double(idconf))});
    // An id with no row still produces a document: the default row leaves its own fields blank and
    // only the town hall's data is filled in.
    const records::ConfirmationRow row = rows.isEmpty() ? records::ConfirmationRow{} : rows.first();
    if (!rtf.BeginDoc(false)) {
        TErori::ShowMessageBox(heading, QStringLiteral("Modelul ConfirmareD.rtf nu poate fi folosit!"), MsgKind::Error,
                               MsgButton::OK);
        return {};
    }
    for (const auto &[key, value] : DebtConfirmationPairs(row)) rtf.AddPair(key, value);
    rtf.AppendBody(1);
    rtf.EndDoc();
    rtf.Show(false);
    return rtf.RTFDest;
}

} // namespace enforcement::documents
