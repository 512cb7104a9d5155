// The notes and summonses of one taxpayer.
#include "enforcement/documents/notes/TAddInstiintari.h"
#include "collections/payment/PaymentWindowView.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/LoggedChange.h"
#include "core/TempFiles.h"
#include "core/ui/Errori.h"
#include "core/ui/ReadOnlyList.h"
#include "data/records/Instiintari.h"
#include "data/records/RowIO.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/notes/PaymentNotes.h"
#include "enforcement/documents/notes/PaymentNotice.h"
#include "enforcement/documents/summonses/Summonses.h"
#include "enforcement/documents/notes/TAddInsF.h"
#include "enforcement/documents/notes/TSelectPer.h"
#include "enforcement/documents/summonses/TSomConfirm.h"
#include "platform/db/dataset/TField.h"
#include "widgets/NumericEdit.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement {

namespace {
// Lists the payment notes or the summonses of one taxpayer and lets the operator add or delete
// one. A single window serves both kinds: Prepare stores the mode and the taxpayer, and openIx
// builds the list's query from them. The button handlers ask the questions and then hand over to
// AddNote, AddSummons or DeleteDocument, which write the data and its log line. After an addition
// or a deletion openIx runs again, since the list does not follow the tables by itself.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
} // namespace

TAddInstiintari::TAddInstiintari(QWidget *parent) : core::DialogBase(parent)
{
    auto *layout = new QVBoxLayout(this);
    Label2 = addTitle(layout, QString());
    Grid = new widgets::TExtDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    core::ApplyReadOnlyList(*Grid);
    // The same four columns serve both kinds, so Instiintari.dbf and Somatii.dbf must both have
    // these fields.
    Grid->AddColumn("NR", "Numarul", 90);
    Grid->AddColumn("DINDATA", "Din data", 100);
    Grid->AddColumn("SUMA", "Suma (lei)", 100);
    Grid->AddColumn("OPERAT", "Operator", 160);
    // Bound once for the window's life; openIx changes the query inside Ix and the grid stays
    // attached.
    Grid->setDataSet(&Ix);
    Grid->setMinimumSize(500, 280);
    layout->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    AddInsB = new QPushButton(this);
    AddInsB->setObjectName(QStringLiteral("AddInsB"));
    DelInsB = new QPushButton(this);
    DelInsB->setObjectName(QStringLiteral("DelInsB"));
    buttons->addStretch();
    buttons->addWidget(AddInsB);
    buttons->addWidget(DelInsB);
    layout->addLayout(buttons);
    connect(AddInsB, &QPushButton::clicked, this, [this] { AddInsBClick(); });
    connect(DelInsB, &QPushButton::clicked, this, [this] { DelInsBClick(); });
    // Esc closes the window from the grid too, which keeps the key.
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        key = 0;
        reject();
    };
}

TAddInstiintari &TAddInstiintari::instance()
{
    static TAddInstiintari *window = new TAddInstiintari;
    return *window;
}

// Mode 1 is a payment note and every other value a summons, here as in the rest of the class. The
// word goes into the buttons, the question and the log line of a deletion.
QString TAddInstiintari::kindWord() const
{
    return m_mode == 1 ? QStringLiteral("Nota de plata") : QStringLiteral("Somatia");
}

// Reads m_mode and m_idgos, so both must be set before the call. The rows are ordered by date and
// the cursor goes to the last, so the newest document is the selected one, which is also the one
// the delete button would take.
void TAddInstiintari::openIx()
{
    const QString table = m_mode == 1 ? QStringLiteral("Instiintari.dbf") : QStringLiteral("Somatii.dbf");
    Ix.Close();
    Ix.SQL.Clear();
    Ix.SQL.Add(QStringLiteral("SELECT * FROM ") + TFInstiintari::DataTable(table));
    Ix.SQL.Add(QStringLiteral("WHERE IDGOS=%1").arg(m_idgos));
    Ix.SQL.Add(QStringLiteral("ORDER BY DINDATA"));
    Ix.Params.Clear();
    Ix.Open();
    Ix.Last();
    // An empty list leaves nothing to delete, so the button follows each reopening.
    DelInsB->setEnabled(!Ix.IsEmpty());
}

// The mode and the taxpayer are stored first because kindWord and openIx below work from them.
void TAddInstiintari::Prepare(int mode, qint64 idgos)
{
    m_mode = mode;
    m_idgos = idgos;
    setWindowTitle(mode == 1 ? QStringLiteral("Note de plata") : QStringLiteral("Somatii/Titluri"));
    Label2->setText(mode == 1 ? QStringLiteral("Lista notelor de plata eliberate")
                              : QStringLiteral("Lista somatiilor eliberate"));
    AddInsB->setText(QStringLiteral("Adauga ") + kindWord());
    DelInsB->setText(QStringLiteral("Sterge ") + kindWord());
    openIx();
    // The window opens in its list, not on the button used last time.
    Grid->setFocus();
}

void TAddInstiintari::ShowForTaxpayer(int mode, qint64 idgos)
{
    Prepare(mode, idgos);
    exec();
    // The window object lives on after it is closed, so the query is closed here and does not keep
    // the table open until the next use.
    Ix.Close();
}

// Works only while a payment window with a taxpayer is open; the new document is for the taxpayer
// shown there. The list is read again even if the operator gave up, which then shows the same
// rows.
void TAddInstiintari::AddInsBClick()
{
    collections::PaymentWindowView *view = collections::PaymentWindowView::current();
    if (!view || !view->AOm()) return;
    if (m_mode == 1) addNote(*view);
    else addSummons(*view);
    openIx();
}

void TAddInstiintari::addNote(collections::PaymentWindowView &view)
{
    TAddInsF &dialog = TAddInsF::instance();
    if (!dialog.Execute(true)) return;
    // The result is not needed: MakePaymentNotes itself tells the operator when no note was made.
    AddNote(*view.AOm(), dialog.number(), dialog.date());
}

// Runs the batch of notes for a single roll and returns true only if a note came out of it. A
// total outside the filter's amount range gives none, even if the taxpayer owes something.
bool TAddInstiintari::AddNote(const records::TaxpayerRecord &t, qint64 number, const QDate &date)
{
    // The amount range keeps what the operator last left in the filter.
    const TSelectPer &filter = TSelectPer::instance();
    NotesChoice c;
    c.village = t.satul.trimmed();
    c.rol0 = c.rol1 = t.rol.trimmed();
    c.oneTaxpayer = true;
    // One date serves twice: the amounts are computed at it and it is written on the note.
    c.dataAzi = c.dataInreg = date;
    c.nrInreg = number;
    c.sumLim = filter.SumLim->isChecked();
    // The limits are cut to whole lei, the unit in which the batch compares totals.
    c.sumMin = filter.SumMin->Value().raw() / Currency::Scale;
    c.sumMax = filter.SumMax->Value().raw() / Currency::Scale;
    // Handed to the batch instead of being logged here, so the line is written with the note's row
    // and not at all when no note is made.
    c.logAction = QStringLiteral("Adaugare Nota de plata nr.%1/%2").arg(number).arg(dateText(date));
    return MakePaymentNotes(TFInstiintari::instance(), c).notes > 0;
}

// The steps go from refusals to questions to writing: an unsettled summons or a total with no
// arrears stops before the operator is asked to confirm, and nothing is inserted until both
// dialogs are accepted.
void TAddInstiintari::addSummons(collections::PaymentWindowView &view)
{
    // A copy, so the summons is made for the taxpayer checked here, whatever happens in the
    // payment window during the dialogs.
    const records::TaxpayerRecord t = *view.AOm();
    if (const std::optional<records::SummonsRow> pending = BlockingSummons(t.idgos)) {
        TErori::ShowMessageBox(QStringLiteral("Adaugare Somatie si Titlu"),
                               QStringLiteral("La acest ROL mai este Somatia %1 / %2 nesolutionata!")
                                   .arg(pending->number)
                                   .arg(dateText(pending->date)),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    const QString detail = core::TempFileName(QStringLiteral("Som"), QStringLiteral(".dbf"));
    if (detail.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Somatie - Titlu"),
                               QStringLiteral("Nu mai este liber nici un nume de fisier temporar Som<n>.dbf."),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    // Fills the detail table and returns its total, which is later stored with the summons. The
    // table exists even when the total is zero or less, so that branch deletes it.
    const qint64 total = view.FillSummonsDetail(detail);
    if (total <= 0) {
        TErori::ShowMessageBox(QStringLiteral("Somatie - Titlu"), QStringLiteral("Nu exista restante la acest ROL!"),
                               MsgKind::Error, MsgButton::OK);
        TFInstiintari::DeleteTable(detail);
        return;
    }
    if (!TSomConfirm::instance().Execute(detail)) return;
    TAddInsF &dialog = TAddInsF::instance();
    if (!dialog.Execute(false)) return;
    // The summons must be inserted first, as its id is what the title is made from. The detail
    // table is an input here and is deleted only after both steps.
    const qint64 id = AddSummons(t, dialog.number(), dialog.date(), total, detail);
    MakeSummonsTitle(TFInstiintari::instance(), id);
    TFInstiintari::DeleteTable(detail);
}

qint64 TAddInstiintari::AddSummons(const records::TaxpayerRecord &t, qint64 number, const QDate &date, qint64 total,
                                   const QString &detail)
{
    return InsertSummons(t, number, date, total, detail,
                         QStringLiteral("Adaugare Somatia nr.%1/%2").arg(number).arg(dateText(date)));
}

// Everything needed from the selected row is read before Ix is closed, since the row cannot be
// read afterwards. Ix is closed before the deletion so that the list does not hold the table open,
// and openIx then shows what is left.
void TAddInstiintari::DelInsBClick()
{
    if (!Ix.Active() || Ix.IsEmpty()) return;
    const QString kind = kindWord();
    if (TErori::ShowMessageBox(QStringLiteral("Stergere ") + kind,
                               QStringLiteral("\rDoriti sa stergeti ") + kind + QStringLiteral(" selectata?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    const qint64 number = Ix.FieldByName(QStringLiteral("NR")).AsInteger();
    const QDate date = Ix.FieldByName(QStringLiteral("DINDATA")).AsDateTime();
    const QString rol = Ix.FieldByName(QStringLiteral("ROL")).AsString().trimmed();
    // The key column differs by kind, and the id must match the mode passed to DeleteDocument: the
    // same number could belong to a note in one table and a summons in the other.
    const qint64 id = Ix.FieldByName(m_mode == 1 ? QStringLiteral("IDINS") : QStringLiteral("IDSOM")).AsInteger();
    Ix.Close();
    DeleteDocument(m_mode, id, rol, QStringLiteral("Stergere %1 nr.%2/%3").arg(kind).arg(number).arg(dateText(date)));
    openIx();
}

// The deletion and its log line form one logged change over the tables involved: one for a note,
// those given by SummonsTables for a summons.
void TAddInstiintari::DeleteDocument(int mode, qint64 id, const QString &rol, const QString &action)
{
    const QStringList tables = mode == 1 ? QStringList{core::dataFile<records::NoticeRow>()} : SummonsTables();
    {
        core::LoggedChange logged(tables, rol, action);
        // A note's id is passed as a double, which holds whole numbers exactly up to 2^53, that is
        // 9007199254740992.
        if (mode == 1)
            records::remove(core::dataFile<records::NoticeRow>(), QStringLiteral("IDINS=?"),
                            {db::Value::fromNumber(double(id))});
        else DeleteSummons(id);
        logged.commit();
    }
    // Reached only after the commit and once the change object is gone; if the deletion throws,
    // this computer's log gets no line.
    core::ActivityLog::LogOnThisComputer(rol, action);
}

// Returns false when the payment window has no taxpayer or no notice was made, and in both cases
// nothing is logged.
bool TAddInstiintari::PrintFormular1(TFInstiintari &w, const collections::PaymentWindowView &view, qint64 number,
                                     const QDate &date)
{
    const std::optional<records::TaxpayerRecord> t = view.AOm();
    if (!t) return false;
    NoticeChoice c;
    c.village = t->satul.trimmed();
    c.rol = t->rol.trimmed();
    // As with a note, the one date is used for computing the amounts and for the date written on
    // the form.
    c.dataAzi = date;
    c.number = QString::number(number);
    c.dataInreg = date;
    if (!MakePaymentNotice(w, core::dataFile(QStringLiteral("Formular1.xls")), c)) return false;
    // The notice records nothing in the tables: its change is its line, one
    // statement of its own.
    core::ActivityLog::LogAction(c.rol, QStringLiteral("Adaugare Formular 1 nr.%1/%2").arg(number).arg(dateText(date)));
    return true;
}

} // namespace enforcement
