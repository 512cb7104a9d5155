// Payments without a debt: lines, checks, counters and the writing.
#include "collections/payment/PaymentWithoutDebt.h"
#include "core/money/TaxpayerMoney.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/CodeChecks.h"
#include "core/Session.h"
#include "core/CounterReservation.h"
#include "core/Settings.h"
#include "core/TextServices.h"
#include "data/records/CODCL.h"
#include "data/records/Chitante.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "widgets/CNPEdit.h"

namespace collections {

namespace {
// Gathers the lines of a receipt or payment order that settles no debt, checks the document and
// writes it. AddLine and RemoveLine keep the lines in memory, Check tidies the document's texts in
// place, and Record turns each line into a receipt row under one common IDCHIT. Check belongs
// before Record, which repeats none of its tests. The series and numbers shown beforehand are only
// a preview; Record takes the real ones inside its transaction.
QString userSection() { return core::Session::CurrentUser().Name; }
}

const QStringList &PaymentWithoutDebt::Types()
{
    static const QStringList t = {QStringLiteral("INCASARE NUMERAR"), QStringLiteral("INCASARE PRIN VIRAMENT"),
                                  QStringLiteral("PLATA")};
    return t;
}

// Record stores this letter in the TIP of each line.
QString PaymentWithoutDebt::TypeLetter(OperationType t)
{
    switch (t) {
    case OperationType::Cash: return QStringLiteral("C");
    case OperationType::Transfer: return QStringLiteral("V");
    case OperationType::Payment: return QStringLiteral("O");
    }
    return {};
}

QString PaymentWithoutDebt::NumberCaption(OperationType t)
{
    switch (t) {
    case OperationType::Cash: return QStringLiteral("Chitanta seria");
    case OperationType::Transfer: return QStringLiteral("Ordin de plata");
    case OperationType::Payment: return QStringLiteral("O.P. seria");
    }
    return {};
}

QString PaymentWithoutDebt::SeriesShown(OperationType t)
{
    return t == OperationType::Cash ? core::Settings::ReadSetting(userSection(), QStringLiteral("SERIA")) : QString();
}

// Only peeks at the counter, so opening the window uses up no number; the one Record takes can
// differ if another operation took it meanwhile. Receipts count per user, payment orders in the
// common SERVER section, and a transfer has no counter here.
QString PaymentWithoutDebt::NumberShown(OperationType t)
{
    switch (t) {
    case OperationType::Cash: return core::Settings::PeekCounterValue(userSection(), QStringLiteral("CHIT")).trimmed();
    case OperationType::Transfer: return {};
    case OperationType::Payment:
        return core::Settings::PeekCounterValue(QStringLiteral("SERVER"), QStringLiteral("OP")).trimmed();
    }
    return {};
}

QStringList PaymentWithoutDebt::Groups()
{
    QStringList out;
    // A group can stand on several receivables; the first one met is kept and the order by GRUPA
    // is preserved.
    for (const records::Receivable &r : records::select<records::Receivable>(
             core::dataFile<records::Receivable>(), QStringLiteral("TIP<>\"I\""), {}, QStringLiteral("GRUPA")))
        if (!out.contains(r.grupa)) out.append(r.grupa);
    return out;
}

// The first problem found is returned and nothing is added; an empty problem means that the line
// was taken.
WithoutDebtProblem PaymentWithoutDebt::AddLine(const QString &grupa, const QString &denum, qint64 suma)
{
    using At = WithoutDebtProblem::At;
    if (full()) return {At::Grid, QStringLiteral("Nu mai incap linii pe chitanta!")};
    if (grupa.trimmed().isEmpty()) return {At::Group, QStringLiteral("Nu ati ales grupa!")};
    if (suma <= 0) return {At::Amount, QStringLiteral("Nu ati trecut suma!")};
    m_lines.append({grupa.trimmed(), denum.trimmed(), suma});
    return {};
}

void PaymentWithoutDebt::RemoveLine(int index)
{
    // An index outside the list, such as -1 for no selection, is ignored.
    if (index >= 0 && index < m_lines.size()) m_lines.removeAt(index);
}

qint64 PaymentWithoutDebt::total() const
{
    qint64 t = 0;
    for (const WithoutDebtLine &l : m_lines) t += l.suma;
    return t;
}

// Stops at the first problem, by which time the fields before it are already normalized in `doc`.
// The caller must pass that same document on to Record, which stores holder, street, address and
// payer as they stand.
WithoutDebtProblem PaymentWithoutDebt::Check(WithoutDebtDocument &doc) const
{
    using At = WithoutDebtProblem::At;
    if (m_lines.isEmpty()) return {At::Grid, QStringLiteral("Nu aveti nimic pe chitanta!")};
    doc.holder = core::NormalizeSpaces(doc.holder);
    if (doc.holder.isEmpty()) return {At::Holder, QStringLiteral("Nu ati specificat Titularul!")};
    // The code field shows a personal code or a company's fiscal code.
    const QString code = doc.code.trimmed();
    // A blank code is accepted; a filled one needs to pass just one of the two checks.
    if (!code.isEmpty() && !widgets::TCNPEdit::corect(code, false) && !core::IsValidCui(code))
        return {At::Code, QStringLiteral("C.N.P. incorect!")};
    doc.street = core::NormalizeSpaces(doc.street);
    doc.address = core::NormalizeSpaces(doc.address);
    doc.payer = core::NormalizeSpaces(doc.payer);
    if (doc.payer.isEmpty()) return {At::Payer, QStringLiteral("Lipseste numele platitorului!")};
    return {};
}

qint64 PaymentWithoutDebt::Record(WithoutDebtDocument &doc)
{
    // Nothing written: the numbers go back when nobody took later ones.
    core::CounterReservation taken;
    // Declared after the reservation, so when something throws the transaction ends first and the
    // numbers are handed back after it.
    db::Engine::Transaction tx(db::Engine::global());
    core::MoneyTables::withoutDebt().lock();
    if (doc.type == OperationType::Cash) {
        // Read again here, replacing whatever the window showed, so that series and number belong
        // to the user recording now.
        doc.series = core::Settings::ReadSetting(userSection(), QStringLiteral("SERIA"));
        doc.numberText = QString::number(taken.next(userSection(), QStringLiteral("CHIT")));
    } else if (doc.type == OperationType::Payment) {
        doc.numberText = QString::number(taken.next(QStringLiteral("SERVER"), QStringLiteral("OP")));
    }
    // For a transfer this is the number typed: "0045" becomes "45", and a blank one becomes "0".
    doc.numberText = QString::number(doc.numberText.trimmed().toLongLong());
    const qint64 idchit = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDCHIT"));
    const core::TUserRecord &user = core::Session::CurrentUser();
    // Money paid out is stored negative: a payment line of 150 has CURENT and TOTAL of -150, a
    // collected one 150. The lines in memory stay positive, as AddLine demands.
    const qint64 sign = doc.type == OperationType::Payment ? -1 : 1;
    QVector<records::ReceiptLine> out;
    for (const WithoutDebtLine &l : m_lines) {
        records::ReceiptLine r;
        r.idchit = idchit;
        // -1 stands in place of both ids, as the line belongs to no registered taxpayer; the
        // holder's details are stored on the line itself.
        r.idanul = -1;
        r.idgos = -1;
        r.seria = doc.series;
        r.nr = doc.numberText.toLongLong();
        r.datai = doc.date;
        r.grupa = l.grupa;
        // The same group can have a different budget code for a person and for a company, so
        // `person` decides here as well as in TIPF.
        r.codclas = core::ClassificationCodes::BudgetCode(l.grupa, doc.person);
        r.denum = l.denum;
        r.nume = doc.holder;
        r.cnp = doc.code.trimmed();
        r.strada = doc.street;
        r.adresa = doc.address;
        r.tipf = doc.person ? QStringLiteral("F") : QStringLiteral("J");
        r.platnume = doc.payer;
        r.incanume = user.Name;
        r.legitima = user.IdCard;
        r.curent = sign * l.suma;
        r.total = sign * l.suma;
        r.tip = TypeLetter(doc.type);
        out.append(r);
    }
    records::append(core::dataFile<records::ReceiptLine>(), out);
    tx.commit();
    // Comes after the transaction's commit: confirmed earlier, the numbers would stay used even if
    // the lines were then not written.
    taken.commit();
    return idchit;
}

} // namespace collections
