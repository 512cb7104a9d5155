// Garnishments: the row and the document.
#include "enforcement/documents/garnishments/Garnishments.h"
#include "collections/payment/PaymentWindowView.h"
#include "core/ActivityLog.h"
#include "core/LoggedChange.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/ui/Errori.h"
#include "data/records/Popriri.h"
#include "data/records/RowIO.h"
#include "data/records/SomDet.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/NoteLines.h"
#include "enforcement/documents/summonses/Summonses.h"
#include "platform/db/Engine.h"
#include <QFileInfo>
#include <QMap>
#include <optional>

namespace enforcement {

namespace {
// Stores a garnishment row and writes the letter that goes with it. AddGarnishment reads the
// window's taxpayer and the detail lines, inserts the row under a reserved IDPOP, and only then
// hands the lines to fillDocument. That function turns them into three numbered sets of template
// keys: the lines themselves, sums by group, and sums by group and account. Adding and deleting
// both change the table inside a LoggedChange and write to this computer's activity log after the
// commit.
QString num(qint64 v) { return QString::number(v); }
// The prefix carries the opening bracket: "[D" and 3 give "[D3]".
QString key(const char *prefix, int i) { return QLatin1String(prefix) + QString::number(i) + QLatin1Char(']'); }

// One detail line of the letter: debit is arrears plus current, accesorii the increases, and contt
// the account of the group, possibly empty.
struct Line {
    QString grupa, docjus, contt;
    qint64 debit = 0, accesorii = 0;
};

// Goes through the lines once, printing each and summing it into both maps, then prints the maps.
// Lines X/account A with 100+10 and X/account B with 50+5 give one group row X of 150, 15 and 165,
// and two account rows of 110 and 55. The document must already have been started with BeginDoc.
void fillDocument(TFInstiintari &w, const collections::PaymentWindowLabels &labels, const QVector<Line> &lines,
                  const GarnishmentTitle &title)
{
    const QString dateText = title.date.toString(QStringLiteral("dd.MM.yyyy"));
    AddTownHallPairs(w);
    w.RTF1.AddPair(QStringLiteral("[NR]"), num(title.number));
    w.RTF1.AddPair(QStringLiteral("[DATA]"), dateText);
    w.RTF1.AddPair(QStringLiteral("[NUMEP]"), labels.numePL.trimmed());
    w.RTF1.AddPair(QStringLiteral("[CNP]"), labels.cnpL.trimmed());
    w.RTF1.AddPair(QStringLiteral("[ROL]"), labels.rolL.trimmed());
    w.RTF1.AddPair(QStringLiteral("[SAT]"), labels.locCombo.trimmed());
    w.RTF1.AddPair(QStringLiteral("[ADRESA]"), labels.adresaL.trimmed());
    w.RTF1.AddPair(QStringLiteral("[NRT]"), num(title.number));
    w.RTF1.AddPair(QStringLiteral("[NUMETERT]"), title.tert);
    w.RTF1.AddPair(QStringLiteral("[SEDIUTERT]"), title.sediu);

    const QString dash = QStringLiteral("  -");
    qint64 td = 0, ta = 0;
    int i = 0;
    QMap<QString, QPair<qint64, qint64>> groups;      // by group: debit, increases
    QMap<QPair<QString, QString>, qint64> perAccount; // by group and account
    for (const Line &l : lines) {
        ++i;
        w.RTF1.AddPair(key("[NA", i), l.grupa);
        w.RTF1.AddPair(key("[NAT", i), l.docjus);
        w.RTF1.AddPair(key("[D", i), num(l.debit));
        w.RTF1.AddPair(key("[A", i), num(l.accesorii));
        w.RTF1.AddPair(key("[IB", i), l.contt);
        w.RTF1.AddPair(key("[T", i), num(l.debit + l.accesorii));
        td += l.debit;
        ta += l.accesorii;
        // A key met for the first time starts from zero, so no separate insert is needed.
        groups[l.grupa].first += l.debit;
        groups[l.grupa].second += l.accesorii;
        perAccount[{l.grupa, l.contt}] += l.debit + l.accesorii;
    }
    w.RTF1.AddPair(QStringLiteral("[TD]"), num(td));
    w.RTF1.AddPair(QStringLiteral("[TA]"), num(ta));
    w.RTF1.AddPair(QStringLiteral("[TT]"), num(td + ta));
    // Continues after the last line used, so the spare keys of the form print a dash: 3 lines
    // leave 4 to 60 to fill, and no lines leave all 60.
    for (++i; i <= GarnishmentKeyCount; ++i)
        for (const char *p : {"[NA", "[NAT", "[D", "[A", "[IB", "[T"}) w.RTF1.AddPair(key(p, i), dash);

    int j = 0;
    // The map is walked in key order, so the groups print sorted by name, not in the order of the
    // lines.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        ++j;
        w.RTF1.AddPair(key("[NO", j), it.key());
        w.RTF1.AddPair(key("[DC", j), num(it->first));
        w.RTF1.AddPair(key("[AC", j), num(it->second));
        w.RTF1.AddPair(key("[TO", j), num(it->first + it->second));
    }
    for (++j; j <= GarnishmentKeyCount; ++j)
        for (const char *p : {"[NO", "[DC", "[AC", "[TO"}) w.RTF1.AddPair(key(p, j), dash);

    // Each account line cites the title with its own date.
    const QString cited = num(title.number) + QLatin1Char('/') + dateText;
    int k = 0;
    // Sorted by group and then by account, which keeps the accounts of one group together.
    for (auto it = perAccount.cbegin(); it != perAccount.cend(); ++it) {
        ++k;
        w.RTF1.AddPair(key("[GR", k), it.key().first);
        w.RTF1.AddPair(key("[TNRD", k), cited);
        w.RTF1.AddPair(key("[CSD", k), num(it.value()));
        w.RTF1.AddPair(key("[CONTV", k), it.key().second);
    }
    for (++k; k <= GarnishmentKeyCount; ++k)
        for (const char *p : {"[GR", "[TNRD", "[CSD", "[CONTV"}) w.RTF1.AddPair(key(p, k), dash);
    w.RTF1.ReplaceFrom(QStringLiteral("JUDE"));
    w.RTF1.EndDoc();
}

} // namespace

QString GarnishmentTemplate(const QString &kind)
{
    // Any kind other than "ANGAJATOR" gets the bank letter.
    return core::dataFile(kind == QLatin1String("ANGAJATOR") ? QStringLiteral("PopAngaj2.rtf")
                                                             : QStringLiteral("PopBanca2.rtf"));
}

qint64 AddGarnishment(TFInstiintari &w, const collections::PaymentWindowView &view, const QString &detailPath,
                      qint64 total, const GarnishmentTitle &title, QString *written)
{
    const QString heading = QStringLiteral("Poprire");
    const std::optional<records::TaxpayerRecord> t = view.AOm();
    // Without a taxpayer in the window it ends with 0 and shows no message.
    if (!t) return 0;
    const collections::PaymentWindowLabels labels = view.Labels();
    const QString templ = GarnishmentTemplate(title.kind);
    const QString base = core::folders().program + QStringLiteral("/Pop");
    // An empty template file is treated like a missing one.
    if (!QFileInfo::exists(templ) || QFileInfo(templ).size() == 0) {
        TErori::ShowMessageBox(heading, MissingTemplateText(templ), MsgKind::Error, MsgButton::OK);
        return 0;
    }
    w.RTF1.RTFSursa = templ;
    if (!w.RTF1.ChooseDest(base)) {
        TErori::ShowMessageBox(heading, NoFreeNameText(base), MsgKind::Error, MsgButton::OK);
        return 0;
    }

    // The lines with their debit and account, read before anything is written.
    const bool person = labels.tipPersL.trimmed() == QLatin1String("FIZICA");
    const AccountBook accounts = AccountBook::load(w);
    QVector<Line> lines;
    for (const records::SummonsLineRow &r : records::select<records::SummonsLineRow>(detailPath))
        lines << Line{r.grupa.trimmed(), r.docjus.trimmed(), accounts.accountOrEmpty(r.grupa, person),
                      r.arrears + r.current, r.increases};

    const QString roll = labels.rolL.trimmed(), action = QStringLiteral("Adaugare Poprire");
    records::GarnishmentRow row;
    // Confirmed only after the row is committed; if the insert throws, neither commit is reached.
    core::CounterReservation taken;
    row.id = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDPOP"));
    row.taxpayerId = t->idgos;
    row.titleNumber = title.number;
    row.date = title.date;
    row.kind = title.kind;
    row.thirdParty = title.tert;
    row.seat = title.sediu;
    // The caller's total is stored as given; it is not added up again from the lines.
    row.amount = total;
    row.operatorName = core::userName();
    {
        // The block ends the logged change before the counter is confirmed and the local log is
        // written.
        core::LoggedChange logged({core::dataFile<records::GarnishmentRow>()}, roll, action);
        records::insert(core::dataFile<records::GarnishmentRow>(), row);
        logged.commit();
    }
    taken.commit();
    core::ActivityLog::LogOnThisComputer(roll, action);

    // The row is already stored at this point, so its id is returned even if the document cannot
    // be started; written is then left untouched.
    if (!w.RTF1.BeginDoc(false)) {
        TErori::ShowMessageBox(heading, MissingTemplateText(templ), MsgKind::Error, MsgButton::OK);
        return row.id;
    }
    fillDocument(w, labels, lines, title);
    if (written) *written = w.RTF1.RTFDest;
    w.RTF1.Show(false);
    return row.id;
}

void DeleteGarnishment(qint64 idpop, const QString &roll)
{
    const QString action = QStringLiteral("Stergere Poprire");
    {
        core::LoggedChange logged({core::dataFile<records::GarnishmentRow>()}, roll, action);
        // The id is passed as a double, which holds whole numbers exactly up to 2^53.
        records::remove(core::dataFile<records::GarnishmentRow>(), QStringLiteral("IDPOP=?"),
                        {db::Value::fromNumber(double(idpop))});
        logged.commit();
    }
    core::ActivityLog::LogOnThisComputer(roll, action);
}

} // namespace enforcement
