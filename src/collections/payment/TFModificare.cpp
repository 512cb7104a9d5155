// The split dialog of a document line.
#include "collections/payment/TFModificare.h"
#include "core/ui/Errori.h"
#include "widgets/NumericEdit.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace collections {

namespace {
// Builds and runs a modal dialog that edits the six amounts of one document row. Execute keeps the
// address of the caller's document and the row index, loads the fields and blocks in exec(). The
// Memoreaza button passes the typed split to the document for checking and closes the dialog only
// when the refusal comes back empty. The document is const here, so after a true result the caller
// reads split() and stores it itself.
widgets::TNumericEdit *amountEdit(QWidget *parent, const char *name)
{
    auto *e = new widgets::TNumericEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaska(Currency::fromText(QStringLiteral("-999999999")));
    e->setAlignment(Qt::AlignRight);
    return e;
}
// Decimals are dropped, not rounded: a value of 12.90 counts as 12 lei.
qint64 lei(const widgets::TNumericEdit *e) { return e->Value().truncated().wholeLei(); }
} // namespace

TFModificare::TFModificare(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FModificare"));
    setWindowTitle(QStringLiteral("Detalii / Modificari"));
    auto *main = new QVBoxLayout(this);
    GrupaL = new QLabel(this);
    GrupaL->setObjectName(QStringLiteral("GrupaL"));
    GrupaL->setAlignment(Qt::AlignCenter);
    QFont bold = GrupaL->font();
    bold.setBold(true);
    GrupaL->setFont(bold);
    main->addWidget(GrupaL);
    auto *grid = new QGridLayout;
    auto *h1 = new QLabel(QStringLiteral("Ramasita"), this);
    auto *h2 = new QLabel(QStringLiteral("Curent"), this);
    h1->setFont(bold);
    h2->setFont(bold);
    grid->addWidget(h1, 0, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(h2, 0, 2, 1, 2, Qt::AlignCenter);
    Restanta = amountEdit(this, "Restanta");
    Majorest = amountEdit(this, "Majorest");
    Depozit = amountEdit(this, "Depozit");
    Curent = amountEdit(this, "Curent");
    Reducere = amountEdit(this, "Reducere");
    Major = amountEdit(this, "Major");
    const std::pair<const char *, widgets::TNumericEdit *> left[] = {
        {"Ramasita", Restanta}, {"Majorare", Majorest}, {"Plusuri", Depozit}};
    const std::pair<const char *, widgets::TNumericEdit *> right[] = {
        {"Curente", Curent}, {"Reducere", Reducere}, {"Majorari", Major}};
    // Row 0 holds the two headings, so pair i goes to row i + 1: Restanta and Curent share row 1.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QLatin1String(left[i].first), this), i + 1, 0);
        grid->addWidget(left[i].second, i + 1, 1);
        grid->addWidget(new QLabel(QLatin1String(right[i].first), this), i + 1, 2);
        grid->addWidget(right[i].second, i + 1, 3);
    }
    main->addLayout(grid);
    addButtonRow(main, QStringLiteral("&Memoreaza"), MemoBut, CloseBut);
    // Tab runs down the left column, then down the right one, not across the rows.
    setTabOrder(Restanta, Majorest);
    setTabOrder(Majorest, Depozit);
    setTabOrder(Depozit, Curent);
    setTabOrder(Curent, Reducere);
    setTabOrder(Reducere, Major);
    setTabOrder(Major, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
}

// The row must be a valid index into doc.rows, and doc must outlive the modal run, because
// MemoButClick reads it through the kept pointer.
bool TFModificare::Execute(const CollectionDocument &doc, int row)
{
    m_doc = &doc;
    m_row = row;
    const DocumentRow &r = doc.rows[row];
    GrupaL->setText(r.grupa);
    const std::pair<widgets::TNumericEdit *, qint64> values[] = {{Restanta, r.restanta}, {Majorest, r.majorest},
                                                                 {Depozit, r.depozit},   {Curent, r.curent},
                                                                 {Reducere, r.reducere}, {Major, r.major}};
    for (const auto &[edit, value] : values) edit->SetInitial(QString::number(value));
    Restanta->setFocus();
    return exec() == QDialog::Accepted;
}

Split TFModificare::split() const
{
    // Split is filled by position, so this order has to follow its members.
    return {lei(Restanta), lei(Majorest), lei(Depozit), lei(Curent), lei(Reducere), lei(Major)};
}

// Needs Execute to have set the document and row. A refusal leaves the dialog open with the typed
// values, ready to be corrected.
void TFModificare::MemoButClick()
{
    const QString refusal = m_doc->SplitRefusal(m_row, split());
    if (!refusal.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Detalii / Modificari"), refusal, MsgKind::Error, MsgButton::OK);
        return;
    }
    accept();
}

} // namespace collections
