// The confirmations register window.
#include "collections/confirmations/TConfDeb.h"
#include "collections/ListGrid.h"
#include "core/MainActions.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace collections {

namespace {
// Shows the confirmations as a searchable list and turns the buttons into calls on the register,
// the picker and the action dispatcher. The register's loaded rows and the grid model are kept in
// step by Reload, which fills both in the same order, so a grid position serves directly as an
// index into the rows. Typing in a search field, opening the window, adding and deleting all end
// in Reload. The delete and print handlers first ask current() for a checked index.
QString day(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString num(const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); }
} // namespace

TConfDeb::TConfDeb(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("ConfDeb"));
    setWindowTitle(QStringLiteral("Confirmare Debite"));
    resize(1100, 560);
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Lista Confirmarilor de primire a debitelor"));
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cautare dupa"), this));
    search->addWidget(new QLabel(QStringLiteral("ROL"), this));
    ROLF = new QLineEdit(this);
    ROLF->setObjectName(QStringLiteral("ROLF"));
    ROLF->setMaxLength(9);
    search->addWidget(ROLF);
    search->addWidget(new QLabel(QStringLiteral("Nume si prenume"), this));
    NumePF = new QLineEdit(this);
    NumePF->setObjectName(QStringLiteral("NumePF"));
    NumePF->setMaxLength(40);
    search->addWidget(NumePF, 1);
    main->addLayout(search);

    m_model = new QStandardItemModel(this);
    // The order here has to match the texts Reload puts in each row. The last number of an entry
    // is the position of its group title in the list above: BORDNR with 1 belongs to Borderou,
    // ADRNR with 5 to Adresa.
    Grid =
        makeListGrid(this, "Grid", m_model,
                     {QStringLiteral("Confirmare"), QStringLiteral("Borderou"), QStringLiteral("Titular"),
                      QStringLiteral("Destinatar"), QStringLiteral("Clasificare bugetara"), QStringLiteral("Adresa")},
                     {{"NRCONF", "Numarul", 60, 0},
                      {"DATACONF", "Din data", 76, 0},
                      {"SUMA", "Suma", 60, 0},
                      {"BORDNR", "Numarul", 60, 1},
                      {"BORDATA", "Din data", 76, 1},
                      {"ROL", "ROL", 50, 2},
                      {"NUMEP", "Numele si prenumele", 170, 2},
                      {"SATUL", "Localitatea", 90, 2},
                      {"STRADA", "Strada", 80, 2},
                      {"ADRESA", "Adresa", 80, 2},
                      {"NUMEDEST", "Nume si prenume", 140, 3},
                      {"LOCDEST", "Localitatea", 90, 3},
                      {"ADRDEST", "Adresa", 90, 3},
                      {"CODCL", "Cod", 80, 4},
                      {"NATCL", "Natura", 140, 4},
                      {"ADRNR", "Numarul", 60, 5},
                      {"ADRDATA", "Din data", 76, 5}});
    main->addWidget(Grid, 1);

    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so each call both creates the button and stores it in
    // its field; the layout order is the order of the calls.
    auto button = [&](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    button(AddB, "AddB", "&Adauga Confirmare");
    button(DelB, "DelB", "&Sterge Confirmare");
    button(ListB, "ListB", "&Listeaza Confirmare");
    buttons->addStretch();
    button(CloseBut, "CloseBut", "&Inchide");
    main->addLayout(buttons);

    // The list is read again at each change of the text, without a search button.
    for (QLineEdit *e : {ROLF, NumePF}) connect(e, &QLineEdit::textChanged, this, [this] { Reload(); });
    connect(AddB, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(DelB, &QPushButton::clicked, this, [this] { DelClick(); });
    connect(ListB, &QPushButton::clicked, this, [this] { ListClick(); });
    connect(CloseBut, &QPushButton::clicked, this, [this] { reject(); });
}

void TConfDeb::prepare()
{
    for (QLineEdit *e : {ROLF, NumePF}) {
        // Clearing a filled field would fire textChanged and read the table each time; with the
        // signals blocked, the single Reload below does it once for both fields.
        e->blockSignals(true);
        e->clear();
        e->blockSignals(false);
    }
    Reload();
}

void TConfDeb::ShowConfirmations()
{
    prepare();
    Grid->setFocus();
    exec();
}

void TConfDeb::Reload(qint64 idconf)
{
    core::guardEngine(windowTitle(), [&] { m_register.Load(ROLF->text(), NumePF->text()); });
    m_model->removeRows(0, m_model->rowCount());
    // Starts at the last row, the fallback when idconf is not among the rows, as with the default
    // 0 or when the search hides it. An empty list gives -1, and nothing is selected.
    int at = int(m_register.rows().size()) - 1;
    for (int i = 0; i < m_register.rows().size(); ++i) {
        const records::ConfirmationRow &r = m_register.rows()[i];
        QList<QStandardItem *> row;
        // One text per grid column, in the column order of the constructor. A number that is not
        // set and an invalid date both come out as empty cells.
        for (const QString &t : {QString::number(r.nrconf), day(r.dataconf), QString::number(r.suma), num(r.bordnr),
                                 day(r.bordata), r.rol, r.numep, r.satul, r.strada, r.adresa, r.numedest, r.locdest,
                                 r.adrdest, r.codcl, r.natcl, num(r.adrnr), day(r.adrdata)})
            row.append(new QStandardItem(t));
        m_model->appendRow(row);
        if (r.idconf == idconf) at = i;
    }
    if (at >= 0) Grid->setCurrentRecord(at);
    DelB->setEnabled(!m_register.rows().isEmpty());
    ListB->setEnabled(!m_register.rows().isEmpty());
}

int TConfDeb::current() const
{
    // The grid's record is checked against the rows, so callers can index them with any result
    // that is not -1.
    const int r = Grid->CurrentRecord();
    return r >= 0 && r < m_register.rows().size() ? r : -1;
}

void TConfDeb::AddClick()
{
    std::unique_ptr<ConfirmationPicker> picker = ConfirmationPicker::create(this);
    // No factory is installed, so the user gets the notice under the button's own caption, with
    // the accelerator mark taken out.
    if (!picker) {
        core::MainActions::showNotAvailable(AddB->text().remove(QLatin1Char('&')));
        return;
    }
    const std::optional<ConfirmationFields> f = picker->Execute(QStringLiteral("Adaugare Confirmare de primire debit"));
    if (!f) return;
    qint64 id = 0;
    // Only a successful insert reloads, and it passes the new IDCONF so that the added row becomes
    // the selected one if the search lets it through.
    if (core::guardEngine(windowTitle(), [&] { id = ConfirmationRegister::Add(*f); })) Reload(id);
}

void TConfDeb::DelClick()
{
    const int r = current();
    if (r < 0) return;
    const QString refusal = m_register.DeleteRefusal(r);
    if (!refusal.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Stergere Confirmare"), refusal, MsgKind::Error, MsgButton::OK);
        return;
    }
    // A copy, not a reference: the question and the delete then speak of the same row even if the
    // rows are reloaded while the box is open.
    const records::ConfirmationRow row = m_register.rows()[r];
    if (TErori::ShowMessageBox(QStringLiteral("Stergere Confirmare"), ConfirmationRegister::DeleteQuestion(row),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    core::guardEngine(windowTitle(), [&] { ConfirmationRegister::Delete(row.idconf); });
    // Runs whether or not the delete went through, so the list is read afresh from the table.
    Reload();
}

void TConfDeb::ListClick()
{
    const int r = current();
    if (r < 0) return;
    core::MainActionContext c;
    c.window = this;
    c.handler = QStringLiteral("MakeDebtConfirmation");
    c.caption = ListB->text().remove(QLatin1Char('&'));
    // The dispatcher's argument is text, so the IDCONF travels as a decimal string; the row index
    // would mean nothing outside this window.
    c.argument = QString::number(m_register.rows()[r].idconf);
    core::MainActions::instance().run(c);
}

} // namespace collections
