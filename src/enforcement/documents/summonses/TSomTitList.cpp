// The summons register window.
#include "enforcement/documents/summonses/TSomTitList.h"
#include "core/ui/ReadOnlyList.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/summonses/Summonses.h"
#include "core/MainActions.h"
#include "core/ui/Errori.h"
#include "core/ui/GridExportSource.h"
#include "enforcement/documents/summonses/SummonsRegisterModel.h"
#include "enforcement/documents/summonses/TConfirmareF.h"
#include "enforcement/documents/summonses/TSomAnul.h"
#include "widgets/DateEdit.h"
#include <QComboBox>
#include "spreadsheet/export/TgxDBGridExport.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include "widgets/grid/TColumn.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement::documents {

namespace {

// Shows the summons register in a grid and runs the buttons on its current row. m_register holds
// the rows and m_model only reads them, so whatever changes the register here also calls fill()
// and then selects a row again. Annulment and confirmation share one path: take the current
// summons, ask through the dialog, store through SummonsRegister, and load again on the same
// idsom. The widths below follow the order of SummonsRegister::Fields().
const int Widths[] = {240, 70, 110, 160, 60, 80, 50, 200, 70, 80, 100, 200, 260, 60, 160};

} // namespace

TSomTitList::TSomTitList(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("SomTitList"));
    setWindowTitle(QStringLiteral("Somatii si Titluri"));
    resize(1100, 620);
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Centralizator Somatii si Titluri executorii eliberate"));

    m_model = new SummonsRegisterModel(m_register, this);
    const QStringList &fields = SummonsRegister::Fields();
    Cx = new widgets::TExtDBGrid(this);
    Cx->setObjectName(QStringLiteral("Cx"));
    core::ApplyReadOnlyList(*Cx);
    Cx->setModel(m_model);
    // Fields, captions and widths are matched by position. Widths has 15 entries, so a new field
    // needs its width as well, or the loop reads past the end of the array.
    for (int i = 0; i < fields.size(); ++i) Cx->AddColumn(fields[i], SummonsRegister::Captions()[i], Widths[i]);
    main->addWidget(Cx, 1);

    auto *buttons = new QHBoxLayout;
    // The member pointer is taken by reference and set here; the buttons stand in the order of the
    // calls.
    auto button = [&](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    button(ExportB, "ExportB", "Export in Excel");
    button(ListB, "ListB", "Listeaza");
    button(AnulB, "AnulB", "Anuleaza");
    button(ConfB, "ConfB", "Confirmare");
    // The stretch keeps "&Inchide" apart at the right edge.
    buttons->addStretch();
    button(CloseBut, "CloseBut", "&Inchide");
    main->addLayout(buttons);

    // Both dialogs are made once and used for each summons, so their labels and fields have to be
    // filled again before each run.
    m_confirm = new TConfirmareF(this);
    m_annul = new TSomAnul(this);
    m_export = new TgxDBGridExport(this);
    m_export->SetDBGrid(new TGridExportSource(Cx));
    m_export->SetExportType(xtExcel);
    m_export->Captions = {QStringLiteral("Centralizator Somatii si Titluri executorii eliberate")};
    // The export's messages (a file it could not write among them) in the
    // program's box.
    m_export->ShowMessage = [](const QString &text, bool error) {
        TErori::ShowMessageBox(QStringLiteral("Export in Excel"), QStringLiteral("\r") + text,
                               error ? MsgKind::Error : MsgKind::Information, MsgButton::OK);
    };

    connect(Cx, &widgets::TDBGridBase::OnTitleClick, this, [this](widgets::TColumn *c) {
        if (c) TitleClick(c->FieldName);
    });
    connect(Cx, &widgets::TDBGridBase::OnDblClick, this, [this] { ListeazaClick(); });
    connect(ExportB, &QPushButton::clicked, this, [this] { ExportClick(); });
    connect(ListB, &QPushButton::clicked, this, [this] { ListeazaClick(); });
    connect(AnulB, &QPushButton::clicked, this, [this] { AnuleazaClick(); });
    connect(ConfB, &QPushButton::clicked, this, [this] { ConfirmareClick(); });
    connect(CloseBut, &QPushButton::clicked, this, [this] { reject(); });
    // Esc closes the window from the grid too, which keeps the key.
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        key = 0;
        reject();
    };
}

TSomTitList &TSomTitList::instance()
{
    // Created at the first call and kept, so the sort and column state of the window can outlast a
    // closing.
    static TSomTitList *window = new TSomTitList;
    return *window;
}

void TSomTitList::ShowRegister()
{
    // Called without an id, so the window opens on the first row.
    LoadRegister();
    Cx->setFocus();
    exec();
}

void TSomTitList::LoadRegister(qint64 idsom)
{
    // The order matters: the model may be reset only after the rows are read, and the selection
    // comes last because a reset makes the view lose its current row.
    m_register.Load();
    fill();
    select(idsom);
}

void TSomTitList::fill() { m_model->reset(); }

std::optional<RegisterSummons> TSomTitList::current() const
{
    const int r = Cx->CurrentRecord();
    if (r < 0 || r >= m_register.Rows().size()) return std::nullopt;
    // Returns a copy, so the caller's summons stays valid after the register is loaded again or
    // sorted.
    return m_register.Rows()[r];
}

void TSomTitList::select(qint64 idsom)
{
    // A negative position means that the id is not listed; the first row is then taken, and an
    // empty register leaves the grid alone.
    const int at = m_register.IndexOf(idsom);
    if (at >= 0) Cx->setCurrentRecord(at);
    else if (!m_register.Rows().isEmpty()) Cx->setCurrentRecord(0);
}

void TSomTitList::TitleClick(const QString &field)
{
    // Taken before the sort, which moves the rows: a summons going from row 5 to row 0 stays
    // selected because it is found again by idsom.
    const auto kept = current();
    // When SortBy returns false the grid and its selection are left as they are.
    if (!m_register.SortBy(field)) return;
    fill();
    select(kept ? kept->idsom : -1);
}

void TSomTitList::ListeazaClick()
{
    const auto s = current();
    if (!s) return;
    // The result is not needed here, since MakeSummonsTitle shows its own messages about the
    // template and the file name.
    MakeSummonsTitle(TFInstiintari::instance(), s->idsom);
}

void TSomTitList::AnuleazaClick()
{
    const auto s = current();
    if (!s) {
        TErori::ShowMessageBox(QStringLiteral("Anulare Somatie"), QStringLiteral("Nu aveti ce anula!"), MsgKind::Error,
                               MsgButton::OK);
        return;
    }
    m_annul->ShowSummons(*s);
    // The present remark is offered as the starting text; giving up leaves the register unchanged.
    if (!m_annul->Execute(s->remark)) return;
    SummonsRegister::Annul(s->idsom, m_annul->Reason());
    // The rows are read again, so the grid shows what was stored, with the same summons selected.
    LoadRegister(s->idsom);
}

void TSomTitList::ConfirmareClick()
{
    const auto s = current();
    if (!s) {
        TErori::ShowMessageBox(QStringLiteral("Confirmare Somatie"), QStringLiteral("Alegeti mai intai o somatie!"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    m_confirm->ShowSummons(*s);
    // The summons date goes along because both the proposed date and the check in the dialog are
    // based on it.
    if (!m_confirm->Execute(s->date)) return;
    // The dialog's fields keep their values after it closes, so they can still be read here.
    SummonsRegister::Confirm(s->idsom, m_confirm->DataConf->date(), m_confirm->TipConf->currentText());
    LoadRegister(s->idsom);
}

void TSomTitList::ExportClick() { m_export->Export(); }

} // namespace enforcement::documents
