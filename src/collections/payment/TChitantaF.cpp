// The confirmation form of a collection document.
#include "collections/payment/TChitantaF.h"
#include "collections/payment/TFModificare.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "core/ui/WindowParts.h"
#include "register/nomenclators/TFClasificare.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericEdit.h"
#include "widgets/StepProgressBar.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace collections {

// Fills a modal form from a CollectionDocument, lets the cashier change it and reports whether it
// was accepted. Execute calls Prepare, which keeps a pointer to the caller's document and loads
// the widgets, then runs the dialog. The buttons work on that document directly: a new split or
// new account codes are written into its rows, and showLines repaints the grid from them. OperButP
// is the one way to acceptance, through CheckConfirmation. type() still reads the document after
// the dialog closes, so the document must outlive those calls.
TChitantaF::TChitantaF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("ChitantaF"));
    setWindowTitle(QStringLiteral("Operare"));
    resize(980, 560);
    auto *main = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    TipDoc = new QComboBox(this);
    TipDoc->setObjectName(QStringLiteral("TipDoc"));
    TipDoc->setMinimumWidth(170);
    SeriaL = new QLabel(this);
    SeriaL->setObjectName(QStringLiteral("SeriaL"));
    SeriaL->setMinimumWidth(90);
    NumarC = new widgets::TNumericEdit(this);
    NumarC->setObjectName(QStringLiteral("NumarC"));
    // Up to ten digits fit, and 9999999999 is more than a 32-bit integer holds, which is why
    // number() converts with toLongLong.
    NumarC->setMaska(Currency::fromText(QStringLiteral("9999999999")));
    NumarC->setMaxLength(10);
    DinData = new widgets::TDateEdit(this);
    DinData->setObjectName(QStringLiteral("DinData"));
    top->addWidget(TipDoc);
    top->addWidget(new QLabel(QStringLiteral("Seria"), this));
    top->addWidget(SeriaL);
    top->addWidget(new QLabel(QStringLiteral("Nr."), this));
    top->addWidget(NumarC);
    top->addWidget(new QLabel(QStringLiteral("din data"), this));
    top->addWidget(DinData);
    top->addStretch();
    main->addLayout(top);

    auto *who = new QGroupBox(QStringLiteral("ELEMENTE DE IDENTIFICARE A PLATITORULUI"), this);
    auto *form = new QFormLayout(who);
    PlatitorE = new QLineEdit(this);
    PlatitorE->setObjectName(QStringLiteral("PlatitorE"));
    PlatitorE->setMaxLength(40);
    form->addRow(QStringLiteral("Cine plateste"), PlatitorE);
    TitularL = core::ValueLabel(this, "TitularL", 220);
    LocalitL = core::ValueLabel(this, "LocalitL", 220);
    StradaL = core::ValueLabel(this, "StradaL", 220);
    AdresaL = core::ValueLabel(this, "AdresaL", 220);
    ROLL = core::ValueLabel(this, "ROLL", 220);
    CNPL = core::ValueLabel(this, "CNPL", 220);
    form->addRow(QStringLiteral("Titular"), TitularL);
    form->addRow(QStringLiteral("Localitatea"), LocalitL);
    form->addRow(QStringLiteral("Strada"), StradaL);
    form->addRow(QStringLiteral("Adresa"), AdresaL);
    form->addRow(QStringLiteral("Nr.unic ROL"), ROLL);
    form->addRow(QStringLiteral("C.N.P./C.U.I."), CNPL);
    main->addWidget(who);

    ExtDBGrid2 = new QTableWidget(this);
    ExtDBGrid2->setObjectName(QStringLiteral("ExtDBGrid2"));
    ExtDBGrid2->setColumnCount(10);
    // The order of these captions must match the order of the cells built in showLines, where
    // columns 0 to 2 are text and 3 to 9 are amounts.
    ExtDBGrid2->setHorizontalHeaderLabels({"Denumirea creantei", "Doc. jus.", "Cod clasificare", "Ramasita", "Majorari",
                                           "Sold", "Curent", "Majorari", "Reduc.", "TOTAL"});
    ExtDBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ExtDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ExtDBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    ExtDBGrid2->verticalHeader()->hide();
    ExtDBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    main->addWidget(ExtDBGrid2, 1);

    auto *bottom = new QHBoxLayout;
    TotalL = new QLabel(this);
    TotalL->setObjectName(QStringLiteral("TotalL"));
    QFont big = TotalL->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    TotalL->setFont(big);
    auto *totalCaption = new QLabel(QStringLiteral("TOTAL:"), this);
    totalCaption->setFont(big);
    bottom->addWidget(totalCaption);
    bottom->addWidget(TotalL);
    bottom->addStretch();
    OperBut = core::NamedButton(this, "OperBut", QStringLiteral("&OPEREAZA"));
    DetModif = core::NamedButton(this, "DetModif", QStringLiteral("Detalii / &Modificari"));
    CodClasif = core::NamedButton(this, "CodClasif", QStringLiteral("Coduri clasificare"));
    CloseBut = core::NamedButton(this, "CloseBut", QStringLiteral("&Renunt"));
    for (QPushButton *b : {OperBut, DetModif, CodClasif, CloseBut}) bottom->addWidget(b);
    main->addLayout(bottom);

    connect(OperBut, &QPushButton::clicked, this, [this] { OperButP(); });
    connect(DetModif, &QPushButton::clicked, this, [this] { DetModifP(); });
    connect(CodClasif, &QPushButton::clicked, this, [this] { CodClasifP(); });
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    connect(ExtDBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { DetModifP(); });
    // Changing the type refreshes the series and the number. The handler can run before a document
    // is set, so TipDocChange returns at once while m_doc is null.
    connect(TipDoc, &QComboBox::currentIndexChanged, this, [this] { TipDocChange(); });
}

// Resets m_ok first, so a form used a second time can't report the acceptance of an earlier
// document. The document is borrowed, not copied.
bool TChitantaF::Prepare(CollectionDocument &doc, const records::TaxpayerRecord &tp, const QDate &date)
{
    m_ok = false;
    m_doc = &doc;
    // A first row with a blank group counts as an empty document, just as having no rows does; the
    // rows after it are not looked at.
    if (doc.rows.isEmpty() || doc.rows.first().grupa.trimmed().isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Operare"),
                               core::LineBreak + QStringLiteral("Nu ati facut nici o operatiune!") + core::LineBreak
                                   + QStringLiteral("Nu aveti ce opera..."),
                               MsgKind::Error, MsgButton::OK);
        return false;
    }
    // Clearing and refilling the combo box would fire currentIndexChanged while the list is half
    // built. The signals are held back, and TipDocChange is called once by hand below.
    TipDoc->blockSignals(true);
    TipDoc->clear();
    for (const QString &t : doc.Types()) TipDoc->addItem(t.toUpper());
    TipDoc->setCurrentIndex(0);
    TipDoc->blockSignals(false);
    // Must be set before TipDocChange, which puts m_shownNumber back into the field for types
    // whose number is not typed. Kinds other than a receipt start with an empty number.
    m_shownNumber = doc.kind == taxes::DocumentKind::Receipt ? QString::number(doc.peekedNumber) : QString();
    NumarC->SetInitial(m_shownNumber);
    TipDocChange();
    DinData->setDate(date);
    PlatitorE->setText(tp.numep);
    TitularL->setText(tp.numep);
    LocalitL->setText(tp.satul);
    StradaL->setText(tp.strada);
    AdresaL->setText(tp.adresa);
    ROLL->setText(tp.rol);
    CNPL->setText(tp.cnp);
    // Set on each call in both directions, so a form that last showed a note lets the payer be
    // typed again for another kind.
    PlatitorE->setReadOnly(doc.kind == taxes::DocumentKind::Note);
    TotalL->setText(QString::number(doc.value));
    showLines();
    return true;
}

// The result comes from m_ok and not from exec(): it is true only when OperButP passed its checks,
// so cancelling returns false. Edits already made to the document's rows are not undone by a
// cancel.
bool TChitantaF::Execute(CollectionDocument &doc, const records::TaxpayerRecord &tp, const QDate &date)
{
    if (!Prepare(doc, tp, date)) return false;
    exec();
    return m_ok;
}

// Rebuilds every cell from the document, then selects the row asked for, brought into range.
void TChitantaF::showLines(int current)
{
    ExtDBGrid2->setRowCount(int(m_doc->rows.size()));
    for (int i = 0; i < m_doc->rows.size(); ++i) {
        const DocumentRow &r = m_doc->rows[i];
        const QStringList cells = {r.grupa,
                                   r.docjus,
                                   r.codclas,
                                   QString::number(r.restanta),
                                   QString::number(r.majorest),
                                   QString::number(r.depozit),
                                   QString::number(r.curent),
                                   QString::number(r.major),
                                   QString::number(r.reducere),
                                   QString::number(r.total())};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so repainting
            // needs no clean-up.
            ExtDBGrid2->setItem(i, c, item);
        }
    }
    ExtDBGrid2->resizeColumnsToContents();
    ExtDBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // With 3 rows, a current of 5 selects row 2 and a current of -1 selects row 0. The test for an
    // empty list is needed because clamp requires its upper bound not to be below its lower one,
    // and no rows would give -1.
    if (!m_doc->rows.isEmpty()) ExtDBGrid2->selectRow(std::clamp(current, 0, int(m_doc->rows.size()) - 1));
}

// Shows the series of the chosen type and opens the number field only if that type has a typed
// number. Switching to a type without one discards what was typed and restores m_shownNumber;
// switching to a typed one keeps the field's present text as a start.
void TChitantaF::TipDocChange()
{
    if (!m_doc) return;
    const QString t = type();
    SeriaL->setText(m_doc->SeriesFor(t));
    const bool typed = CollectionDocument::NumberTyped(t);
    NumarC->setEnabled(typed);
    if (!typed) NumarC->SetInitial(m_shownNumber);
}

// Returns the text from the document's own list, matched by index, because the combo box shows it
// in upper case. An empty string means that no document is set or the index is outside the list.
QString TChitantaF::type() const
{
    const int i = TipDoc->currentIndex();
    return m_doc && i >= 0 && i < m_doc->Types().size() ? m_doc->Types()[i] : QString();
}

// Text that is empty or not a number gives 0.
qint64 TChitantaF::number() const { return NumarC->text().trimmed().toLongLong(); }
QDate TChitantaF::date() const { return DinData->date(); }
QString TChitantaF::payer() const { return PlatitorE->text(); }

// Collects the fields, runs the checks and either accepts or points at the field that was refused.
// A missing date is refused first, before the input is put together.
void TChitantaF::OperButP()
{
    if (!DinData->hasDate()) {
        DinData->refuse();
        return;
    }
    ConfirmationInput in{type(),           TipDoc->currentIndex() == 0, SeriaL->text(), NumarC->text(), DinData->date(),
                         PlatitorE->text()};
    TContor &progress = TContor::instance();
    bool shown = false;
    // The callback may run several times or not at all. It records in shown that the progress
    // window was opened, so that the window is hidden afterwards only if it was used.
    const ConfirmationProblem p = CheckConfirmation(*m_doc, in, [&](const QString &text) {
        progress.Descr->setText(text);
        progress.Bar->setMaximum(2);
        progress.ShowProgress();
        progress.StepIt();
        shown = true;
    });
    if (shown) progress.HideProgress();
    // The number and payer are written back before the result is looked at, so the fields show the
    // text as the check left it even after a refusal.
    NumarC->setText(in.numberText);
    PlatitorE->setText(in.payer);
    switch (p.at) {
    case ConfirmationProblem::At::Nothing:
        // Must be set before the dialog closes, since Execute returns this flag once exec() ends.
        m_ok = true;
        accept();
        return;
    case ConfirmationProblem::At::Box: TErori::ShowMessageBox(p.heading, p.text, MsgKind::Error, MsgButton::OK); return;
    case ConfirmationProblem::At::Number: ShowProblem(p.text, NumarC); return;
    case ConfirmationProblem::At::Payer: ShowProblem(p.text, PlatitorE); return;
    case ConfirmationProblem::At::Lines:
        // Selects the refused line, so the balloon on the grid refers to a row the cashier can see
        // marked.
        ExtDBGrid2->selectRow(p.line);
        ShowProblem(p.text, ExtDBGrid2);
        return;
    }
}

// Opens the split dialog for the selected row; a double click on the grid comes here too. It needs
// a document set by Prepare.
void TChitantaF::DetModifP()
{
    const QString heading = QStringLiteral("Detalii / Modificari");
    const int row = ExtDBGrid2->currentRow();
    if (m_doc->rows.isEmpty() || row < 0) {
        TErori::ShowMessageBox(heading, QStringLiteral("Nu aveti ce modifica!"), MsgKind::Error, MsgButton::OK);
        return;
    }
    // A group for which BudgetCode gives no code can't be split here; the message sends the
    // cashier to the other button or to the account settings.
    if (core::ClassificationCodes::BudgetCode(m_doc->rows[row].grupa, true).isEmpty()) {
        TErori::ShowMessageBox(heading,
                               QStringLiteral("De aici puteti modifica numai impozitele!") + core::LineBreak
                                   + QStringLiteral("Pentru alte taxe si amenzi, folositi butonul \"Modificare taxa / "
                                                    "amenda\"")
                                   + core::LineBreak
                                   + QStringLiteral("sau verificati daca ati trecut conturile la impozite !"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    TFModificare dialog(this);
    // A dialog that is not accepted skips both ApplySplit and the repaint.
    if (!dialog.Execute(*m_doc, row)) return;
    m_doc->ApplySplit(row, dialog.split());
    showLines(row);
}

// Opens the classification codes, then looks up the code of every row again whatever the dialog
// returned. Codes already in the rows are overwritten, and the selected row is kept.
void TChitantaF::CodClasifP()
{
    reg::TFClasificare::instance(this).Execute();
    for (DocumentRow &r : m_doc->rows) r.codclas = core::ClassificationCodes::BudgetCode(r.grupa, m_doc->person);
    showLines(ExtDBGrid2->currentRow());
}

} // namespace collections
