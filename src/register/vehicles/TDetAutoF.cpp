// The list window of a taxpayer's vehicle files.
#include "register/vehicles/TDetAutoF.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/ReadOnlyList.h"
#include "platform/Dates.h"
#include "register/vehicles/TDetaliiAutoF.h"
#include "register/vehicles/VehicleFileStore.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace reg {

namespace {

// Shows a taxpayer's vehicle files in a grid, with the details of the current row in two panels
// below, and starts adding, changing, deleting and the writing of minutes. The rows are held in
// m_files, and the grid's model is a text copy of them in the same order, so a grid row number is
// also an index into m_files. Changes go through VehicleFileStore and are followed by reload,
// which reads the list again, picks a row and refreshes buttons and labels. Engine errors are
// caught by core::guardEngine, whose result tells whether to go on.
const QString Heading = QStringLiteral("Detalii Auto");

// One grid column: the field that names it in both the model and the grid, the title shown, and
// the width.
struct Col {
    const char *field, *title;
    int width;
};
// The order must match cells(), which supplies the texts by position: entry 3, TipAuto, takes the
// fourth text. A column added here needs its text added there at the same place.
const Col Cols[] = {
    {"NrDos", "Nr. Dosar", 80},        {"DataInS", "Data intrarii", 76},  {"DataOutS", "Data iesirii", 76},
    {"TipAuto", "Tip Auto", 300},      {"AnulF", "Anul fabricatiei", 60}, {"Marca", "Marca", 90},
    {"Combus", "Combustibil", 80},     {"Capacit", "Capacit (cmc)", 70},  {"TONAJ", "Tonaj", 50},
    {"Serie", "Serie caroserie", 120}, {"SerieM", "Serie Motor", 120},    {"Obs", "Observatii", 150}};

QStringList cells(const records::VehicleFileRow &f)
{
    return {f.nrdos,
            VehicleFileStore::listDate(f.dataIn),
            VehicleFileStore::listDate(f.dataOut),
            f.tipauto,
            QString::number(f.anulf),
            f.marca,
            f.combus,
            QString::number(f.capacit),
            QString::number(f.tonaj),
            f.serie,
            f.seriem,
            f.obs};
}

} // namespace

// Builds the window in code: the grid on top, the two detail panels, then the buttons. The signals
// are connected last, because their handlers use the labels and buttons created before.
TDetAutoF::TDetAutoF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("DetAutoF"));
    setWindowTitle(Heading);
    resize(1060, 580);
    auto *main = new QVBoxLayout(this);
    DetGrid = new widgets::TExtDBGrid(this);
    DetGrid->setObjectName(QStringLiteral("DetGrid"));
    core::ApplyReadOnlyList(*DetGrid);
    m_model = new QStandardItemModel(0, int(std::size(Cols)), this);
    // The model's headers hold the field names, not the titles; the titles go to the grid's own
    // columns below.
    for (int i = 0; i < int(std::size(Cols)); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, QLatin1String(Cols[i].field));
    DetGrid->setModel(m_model);
    for (const Col &c : Cols) DetGrid->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width);
    main->addWidget(DetGrid, 1);

    // Creates a value label and files it in m_details under its name. A1AfterScroll looks labels
    // up by these names without testing for a missing one, so a name used there must be created
    // here.
    const auto value = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold;"));
        m_details.insert(name, l);
        return l;
    };
    auto *panels = new QHBoxLayout;
    auto *inBox = new QGroupBox(QStringLiteral("P.V. Luare in evidenta nr."), this);
    auto *in = new QGridLayout(inBox);
    in->addWidget(new QLabel(QStringLiteral("Nr. / data"), this), 0, 0);
    auto *inNr = new QHBoxLayout;
    inNr->addWidget(value(QStringLiteral("PVInNr")));
    inNr->addWidget(new QLabel(QStringLiteral(" / "), this));
    inNr->addWidget(value(QStringLiteral("DataInS2")));
    inNr->addStretch(1);
    in->addLayout(inNr, 0, 1);
    // Row 0 holds number and date, so the loop fills rows 1 to 3 and leaves r at 4, the row that
    // takes the spare height.
    int r = 1;
    for (auto [label, name] : {std::pair{"Data dobandirii", "DataDobS"}, std::pair{"Act dobandire", "ActD"},
                               std::pair{"Numar act", "NrActD"}}) {
        in->addWidget(new QLabel(QLatin1String(label), this), r, 0);
        in->addWidget(value(QLatin1String(name)), r++, 1);
    }
    in->setRowStretch(r, 1);
    panels->addWidget(inBox, 1);
    auto *outBox = new QGroupBox(QStringLiteral("P.V. Scoatere din evidenta"), this);
    auto *out = new QGridLayout(outBox);
    out->addWidget(new QLabel(QStringLiteral("Nr. / data"), this), 0, 0);
    auto *outNr = new QHBoxLayout;
    outNr->addWidget(value(QStringLiteral("PVOutNr")));
    outNr->addWidget(new QLabel(QStringLiteral(" / "), this));
    outNr->addWidget(value(QStringLiteral("DataOutS2")));
    outNr->addStretch(1);
    out->addLayout(outNr, 0, 1);
    // Starts again below this panel's own number and date; the nine pairs fill rows 1 to 9.
    r = 1;
    for (auto [label, name] :
         {std::pair{"Data instrainarii", "DataInstrS"}, std::pair{"Act instrainare", "ActV"},
          std::pair{"Numar act", "NrActV"}, std::pair{"Certificat de radiere nr.", "CertRad"},
          std::pair{"din data", "CertRadDS"}, std::pair{"Noul proprietar - Nume si prenume", "NumeNou"},
          std::pair{"Judet:", "JudNou"}, std::pair{"Localitate:", "LocNou"}, std::pair{"Adresa:", "AdrNou"}}) {
        out->addWidget(new QLabel(QLatin1String(label), this), r, 0);
        out->addWidget(value(QLatin1String(name)), r++, 1);
    }
    panels->addWidget(outBox, 1);
    main->addLayout(panels);

    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so that the call itself sets AddAuto and the others.
    const auto button = [this, buttons](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    button(AddAuto, "AddAuto", "Adauga Auto/PV");
    button(EditAuto, "EditAuto", "Modifica Auto/PV");
    button(DelAuto, "DelAuto", "Sterge Auto");
    button(ListPVD, "ListPVD", "Listeaza PV Luare in evidenta");
    button(ListPVV, "ListPVV", "Listeaza PV Scoatere din evidenta");
    buttons->addStretch(1);
    main->addLayout(buttons);

    connect(AddAuto, &QPushButton::clicked, this, [this] { AddAutoClick(); });
    connect(EditAuto, &QPushButton::clicked, this, [this] { EditAutoClick(); });
    connect(DelAuto, &QPushButton::clicked, this, [this] { DelAutoClick(); });
    connect(ListPVD, &QPushButton::clicked, this, [this] { ListPVDClick(); });
    connect(ListPVV, &QPushButton::clicked, this, [this] { ListPVVClick(); });
    connect(DetGrid, &widgets::TDBGridBase::OnDblClick, this, [this] { DetGridDblClick(); });
    connect(DetGrid, &widgets::TDBGridBase::currentRecordChanged, this, [this] { A1AfterScroll(); });
}

TDetAutoF &TDetAutoF::instance(QWidget *parent)
{
    // The pointer turns null when the window is destroyed, for instance along with its parent, and
    // the next call builds a new one. While a window exists, the parent passed in is ignored.
    static QPointer<TDetAutoF> window;
    if (!window) window = new TDetAutoF(parent);
    return *window;
}

// Loads the list without showing the window. The taxpayer, the right to edit and the ROL are
// stored before reload, which uses the first two.
void TDetAutoF::Open(const QString &idgos, bool editAllowed, const QString &rol)
{
    m_idgos = idgos.toLongLong();
    m_edit = editAllowed;
    m_rol = rol;
    reload(0);
}

void TDetAutoF::ShowVehicles(const QString &idgos, bool editAllowed, const QString &rol)
{
    Open(idgos, editAllowed, rol);
    exec();
    // The window outlives the call, so the rows are dropped once it closes. m_files goes first:
    // current() then finds no row, even if emptying the model makes the grid report a change.
    m_files.clear();
    m_model->setRowCount(0);
}

// Picks the row with the id select; without a match it takes the last row when last is set,
// otherwise the first. After deleting one of four files, reload(0, true) lands on index 2, the
// last of the remaining three.
void TDetAutoF::reload(qint64 select, bool last)
{
    // Emptied before the read, so a failed read leaves an empty list and not the rows of an
    // earlier one.
    m_files.clear();
    // After a failed statement the list is read again, so it never stays shut.
    core::guardEngine(Heading, [this] { m_files = VehicleFileStore::files(m_idgos); });
    m_model->setRowCount(0);
    m_model->setRowCount(int(m_files.size()));
    for (int i = 0; i < m_files.size(); ++i) {
        const QStringList c = cells(m_files[i]);
        for (int j = 0; j < c.size(); ++j) m_model->setData(m_model->index(i, j), c[j]);
    }
    int at = last ? int(m_files.size()) - 1 : 0;
    for (int i = 0; i < m_files.size(); ++i)
        if (select && m_files[i].iddeta == select) at = i;
    // An empty list with last set gives -1, but no row is selected then.
    if (!m_files.isEmpty()) DetGrid->setCurrentRecord(qMax(0, at));
    // Called directly because an empty list selects no row, and the labels would otherwise keep
    // the previous texts.
    A1AfterOpen();
}

// Points into m_files, so the result is valid only until the list is next read or cleared. Null
// when the grid has no current row or its number is beyond the list.
const records::VehicleFileRow *TDetAutoF::current() const
{
    const int r = DetGrid->CurrentRecord();
    if (r < 0 || r >= m_files.size()) return nullptr;
    return &m_files[r];
}

QString TDetAutoF::detail(const QString &name) const
{
    const QLabel *l = m_details.value(name);
    // An unknown name yields a null label and so an empty text.
    return l ? l->text() : QString();
}

// Adding needs just the right to edit; changing and deleting also need a row.
void TDetAutoF::A1AfterOpen()
{
    AddAuto->setEnabled(m_edit);
    EditAuto->setEnabled(m_edit && !m_files.isEmpty());
    DelAuto->setEnabled(m_edit && !m_files.isEmpty());
    A1AfterScroll();
}

void TDetAutoF::A1AfterScroll()
{
    const records::VehicleFileRow *f = current();
    ListPVD->setEnabled(f != nullptr);
    // These minutes are offered only for a vehicle whose row counts as removed.
    ListPVV->setEnabled(f && f->removed());
    // Stands in when there is no row, so the plain texts come out empty. Dates and numbers test f
    // instead, so a default value is not formatted.
    const records::VehicleFileRow none;
    const records::VehicleFileRow &d = f ? *f : none;
    const auto set = [this](const char *name, const QString &text) {
        m_details.value(QLatin1String(name))->setText(text);
    };
    // A missing number shows as blank, not as 0.
    const auto opt = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); };
    set("PVInNr", f ? opt(d.pvInNr) : QString());
    set("DataInS2", f ? VehicleFileStore::listDate(d.dataIn) : QString());
    set("DataDobS", f ? VehicleFileStore::listDate(d.dataDob) : QString());
    set("ActD", d.actD);
    set("NrActD", d.nrActD);
    set("PVOutNr", f ? opt(d.pvOutNr) : QString());
    set("DataOutS2", f ? VehicleFileStore::listDate(d.dataOut) : QString());
    set("DataInstrS", f ? VehicleFileStore::listDate(d.dataInstr) : QString());
    set("ActV", d.actV);
    set("NrActV", d.nrActV);
    set("CertRad", d.certRad);
    set("CertRadDS", f ? VehicleFileStore::listDate(d.certRadD) : QString());
    set("NumeNou", d.numeNou);
    set("JudNou", d.judNou);
    set("LocNou", d.locNou);
    set("AdrNou", d.adrNou);
}

void TDetAutoF::AddAutoClick()
{
    if (!AddAuto->isEnabled()) return;
    TDetaliiAutoF &d = TDetaliiAutoF::instance(this);
    // If preparing fails, the error has been reported and the dialog is not opened.
    if (!core::guardEngine(Heading, [&] { d.Prepare(); })) return;
    if (!d.Execute(QStringLiteral("Adauga Auto"))) return;
    qint64 id = 0;
    // The id stays 0 if the insert fails, and reload then goes to the first row.
    core::guardEngine(Heading, [&] { id = VehicleFileStore::add(d.toRow(m_idgos, 0)); });
    reload(id);
}

void TDetAutoF::EditAutoClick()
{
    const records::VehicleFileRow *f = current();
    if (!EditAuto->isEnabled() || !f) return;
    // A copy, because the pointer leads into m_files while the dialog runs and reload later
    // replaces that list.
    const records::VehicleFileRow old = *f;
    TDetaliiAutoF &d = TDetaliiAutoF::instance(this);
    if (!core::guardEngine(Heading, [&] { d.Prepare(); })) return;
    d.Load(old);
    if (!d.Execute(QStringLiteral("Modificare Auto"))) return;
    // The row is built from the dialog's fields, but the taxpayer and the file id come from the
    // old row, so the change stays on the same record.
    core::guardEngine(Heading, [&] { VehicleFileStore::change(d.toRow(old.idgos, old.iddeta)); });
    reload(old.iddeta);
}

void TDetAutoF::DelAutoClick()
{
    const records::VehicleFileRow *f = current();
    if (!DelAuto->isEnabled() || !f) return;
    if (TErori::ShowMessageBox(QStringLiteral("Stergere Auto"),
                               QStringLiteral("\rDoriti sa stergeti Auto selectat in tabel?"), MsgKind::Confirmation,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    const records::VehicleFileRow old = *f;
    // The store gets the whole row and the taxpayer's ROL, not just an id.
    core::guardEngine(Heading, [&] { VehicleFileStore::remove(old, m_rol); });
    reload(0, true);
}

void TDetAutoF::DetGridDblClick()
{
    // A double click or Enter does not go through the button, so its state is tested here; without
    // the right to edit nothing happens.
    if (EditAuto->isEnabled()) EditAutoClick();
}

// Writes the minutes of the current row, for entry when in is true and for removal otherwise. An
// engine error is shown by the guard, while a problem reported by the store comes back as text and
// is shown at the end.
void TDetAutoF::writeMinutes(bool in)
{
    const records::VehicleFileRow *f = current();
    if (!f) return;
    QPushButton *b = in ? ListPVD : ListPVV;
    // Blocks a second click while the document is being written.
    b->setEnabled(false);
    QString problem;
    // Cleared first, so a failed run does not leave the result of the one before.
    m_lastMinutes.clear();
    core::guardEngine(Heading, [&] {
        m_lastMinutes = VehicleFileStore::WriteMinutes(
            in ? VehicleFileStore::Minutes::In : VehicleFileStore::Minutes::Out, *f, &problem);
    });
    // Sets the button again from the current row instead of simply enabling it, since the removal
    // minutes depend on that row.
    A1AfterScroll();
    if (!problem.isEmpty()) TErori::ShowMessageBox(Heading, problem, MsgKind::Error, MsgButton::OK);
}

void TDetAutoF::ListPVDClick() { writeMinutes(true); }
void TDetAutoF::ListPVVClick() { writeMinutes(false); }

void TDetAutoF::FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control)
{
    // Enter in the grid acts like a double click. Setting key to 0 marks it as used, and the
    // return keeps it from the base class, which gets the keys not handled here.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && control == DetGrid) {
        key = 0;
        DetGridDblClick();
        return;
    }
    if (key == Qt::Key_Escape) {
        key = 0;
        reject();
        return;
    }
    DialogBase::FormKeyDown(key, shift, control);
}

} // namespace reg
