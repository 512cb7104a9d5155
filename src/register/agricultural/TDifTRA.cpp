// The land differences window and the comparison's entry.
#include "register/agricultural/TDifTRA.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TempFiles.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "documents/ExpXLSOLE.h"
#include "platform/Clock.h"
#include "platform/Resources.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/NumericEdit.h"
#include "core/TownHallSettings.h"
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace reg {

namespace {

// Shows the land differences in a grid and lets the user turn them into a debit list, a deduction
// list or a workbook. CompareLandWithRegister() is the way in: it checks the folder, computes the
// differences and hands them to the window. m_rows is the shared state: fill() draws the grid from
// it, RefreshListButtons() decides from it what can be done, and list() has the comparison write
// rows and remove them from it. After such a change the grid must be filled again, as it holds
// only copies of the texts.
const QString Caption = QStringLiteral("Diferente Birlova - Reg.Agricol");

// For statements that return no rows; an engine error passes through to the caller.
void execSql(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

} // namespace

TDifTRA::TDifTRA(LandComparison comparison, QWidget *parent)
    : core::DialogBase(parent), m_comparison(std::move(comparison))
{
    setObjectName(QStringLiteral("DifTRA"));
    setWindowTitle(Caption);
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    ExtDBGrid1 = new QTableView(this);
    ExtDBGrid1->setObjectName(QStringLiteral("ExtDBGrid1"));
    m_model = new QStandardItemModel(0, 6, this);
    // The tax-side column takes the system's short name, the word before
    // the dash of the caption.
    const QString shortName = Caption.section(QLatin1Char('-'), 0, 0).trimmed().section(QLatin1Char(' '), -1);
    // The short name is the last word before the dash of Caption, so a new caption must keep that
    // form or this header changes with it.
    m_model->setHorizontalHeaderLabels({QStringLiteral("ROL"), QStringLiteral("Incadrare"), QStringLiteral("Categoria"),
                                        QStringLiteral("Suprafete\n") + shortName,
                                        QStringLiteral("Suprafete\nReg.agricol"), QStringLiteral("Diferenta")});
    ExtDBGrid1->setModel(m_model);
    ExtDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ExtDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ExtDBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(ExtDBGrid1);
    auto *row = new QGridLayout;
    auto number = [this](const char *name) {
        auto *e = new widgets::TNumericEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaska(Currency::fromText(QStringLiteral("999999999")));
        e->setMaximumWidth(120);
        return e;
    };
    BDNr = number("BDNr");
    BSNr = number("BSNr");
    BDBut = new QPushButton(QStringLiteral(">> Opereaza"), this);
    BDBut->setObjectName(QStringLiteral("BDBut"));
    BSBut = new QPushButton(QStringLiteral(">> Opereaza"), this);
    BSBut->setObjectName(QStringLiteral("BSBut"));
    Button2 = new QPushButton(QStringLiteral("Export in Excel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // In a dialog Qt lets Enter press an auto-default button. Turning that off keeps Enter in a
    // number box from starting a list.
    for (QPushButton *b : {BDBut, BSBut, Button2}) b->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("Borderou Debit nr."), this), 0, 0);
    row->addWidget(BDNr, 0, 1);
    row->addWidget(BDBut, 0, 2);
    row->addWidget(new QLabel(QStringLiteral("Borderou Scadere nr."), this), 1, 0);
    row->addWidget(BSNr, 1, 1);
    row->addWidget(BSBut, 1, 2);
    row->setColumnStretch(3, 1);
    row->addWidget(Button2, 1, 4);
    layout->addLayout(row);
    connect(BDBut, &QPushButton::clicked, this, &TDifTRA::BDButClick);
    connect(BSBut, &QPushButton::clicked, this, &TDifTRA::BSButClick);
    connect(Button2, &QPushButton::clicked, this, &TDifTRA::Button2Click);
}

// Rebuilds the grid from nothing, one model row for each entry of m_rows in the same order. The
// model owns the items.
void TDifTRA::fill()
{
    m_model->setRowCount(0);
    for (const LandDifference &d : m_rows) {
        QList<QStandardItem *> items;
        for (const QString &t : {d.rol, d.tip, d.categ, d.tsup.toString4(), d.rsup.toString4(), d.dif.toString4()}) {
            auto *i = new QStandardItem(t);
            // The size is read before the item is added, so it is the column's index: columns 3 to
            // 5, the two areas and the difference, are aligned right.
            if (items.size() >= 3) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << i;
        }
        m_model->appendRow(items);
    }
}

// Takes over the rows and returns only when the window is closed. With no differences it shows a
// message and the window does not open.
void TDifTRA::ShowDifferences(QVector<LandDifference> rows)
{
    m_rows = std::move(rows);
    if (m_rows.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Diferente Birlova - Reg.Agr."),
                               QStringLiteral("\rNu exista nicio diferenta!"), MsgKind::Information, MsgButton::OK);
        return;
    }
    fill();
    RefreshListButtons();
    exec();
}

void TDifTRA::RefreshListButtons()
{
    bool debit = false, deduction = false;
    for (const LandDifference &d : m_rows) {
        // The same test as in writeList(), so a button is enabled only when its list would get at
        // least one row. Rows that cannot be listed stay in the grid for information.
        if (!d.listable()) continue;
        // The other branch means a negative difference, since differences() leaves out the zero
        // ones.
        if (d.dif.raw() > 0) deduction = true;
        else debit = true;
        if (debit && deduction) break;
    }
    BDBut->setEnabled(debit);
    BDNr->setEnabled(debit);
    BSBut->setEnabled(deduction);
    BSNr->setEnabled(deduction);
    // Each box starts with the number saved by the last list of its kind.
    BDNr->SetInitial(core::Settings::ReadSetting(QStringLiteral("Server"), QStringLiteral("BDDifNr")));
    BSNr->SetInitial(core::Settings::ReadSetting(QStringLiteral("Server"), QStringLiteral("BSDifNr")));
}

// Both buttons come here. The order matters: number, confirmation, writing, and only then the
// saved number and the locked controls, so a refusal or an engine error leaves the window ready
// for another try.
void TDifTRA::list(LandComparison::List which)
{
    const bool debits = which == LandComparison::List::Debits;
    widgets::TNumericEdit *edit = debits ? BDNr : BSNr;
    // The box holds a Currency, of which only the whole part is used as the list's number. Zero
    // and negative numbers are refused below.
    const qint64 number = edit->Value().wholeLei();
    if (number < 1) {
        ShowProblem(QStringLiteral("Lipsa Numar borderou!"), edit);
        return;
    }
    const QString ask = debits ? QStringLiteral("\rDoriti adaugarea Borderoului cu Debite?")
                               : QStringLiteral("\rDoriti adaugarea Borderoului cu Scazaminte?");
    if (TErori::ShowMessageBox(debits ? QStringLiteral("Borderou Debite") : QStringLiteral("Borderou Scsderi"), ask,
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    TContor &bar = TContor::instance();
    bar.Descr->setText(QStringLiteral("Fac Borderoul..."));
    bar.ShowProgress();
    try {
        // writeList() takes the written rows out of m_rows itself, after its commit. When it
        // throws, m_rows still matches the grid, so the handler has nothing to restore.
        m_comparison.writeList(m_rows, which, number, platform::Clock::today());
    } catch (const db::DbError &e) {
        bar.HideProgress();
        TErori::ShowMessageBox(QStringLiteral("Adaugare Borderou"), QStringLiteral("\r") + e.message(), MsgKind::Error,
                               MsgButton::OK);
        return;
    }
    // Reached only after the rows are written, so a failed list does not change the number offered
    // next time.
    core::Settings::WriteSetting(QStringLiteral("Server"),
                                 debits ? QStringLiteral("BDDifNr") : QStringLiteral("BSDifNr"),
                                 QString::number(number));
    bar.HideProgress();
    fill();
    (debits ? BDBut : BSBut)->setEnabled(false);
    // The rows this list could take have left m_rows, so its button and box stay off while the
    // window is open. The other list is not affected.
    edit->setEnabled(false);
    const QString n = QString::number(number);
    TErori::ShowMessageBox(QStringLiteral("Adaugare Borderou"),
                           debits ? QStringLiteral("\rBorderoul ") + n + QStringLiteral(" a fost operat!")
                                  : QStringLiteral("\rBorderoul BS ") + n + QStringLiteral(" a fost operat!"),
                           MsgKind::Information, MsgButton::OK);
}

void TDifTRA::BDButClick() { list(LandComparison::List::Debits); }
void TDifTRA::BSButClick() { list(LandComparison::List::Deductions); }

// Exports what m_rows holds now, so rows already put on a list are no longer in the workbook.
void TDifTRA::Button2Click()
{
    // The list goes through a working table, which the workbook engine
    // fills from.
    const QString table = core::TempFileName(QStringLiteral("DifTmp"), QStringLiteral(".dbf"));
    const QString templ = core::TempFileName(QStringLiteral("DifTmpXLS"), QStringLiteral(".xls"));
    // Both names are needed; if either is missing the export ends without a message, before
    // anything is created.
    if (table.isEmpty() || templ.isEmpty()) return;
    execSql("CREATE TABLE " + db::quote(table)
            + " (NUMEP CHAR(40), LOCALIT CHAR(32), ROL CHAR(9), TIP CHAR(10), CATEG CHAR(60), NRLIN DECIMAL(6,0), "
              "TSUP DECIMAL(12,4), RSUP DECIMAL(12,4), DIF DECIMAL(12,4))");
    // The values must stand in the order of the column names given to appendRows() below, as
    // nothing else ties them together.
    QVector<QVector<db::Value>> values;
    for (const LandDifference &d : m_rows)
        values.append({db::Value::fromText(d.numep), db::Value::fromText(d.localit), db::Value::fromText(d.rol),
                       db::Value::fromText(d.tip), db::Value::fromText(d.categ), db::Value::fromNumber(d.nrlin),
                       db::Value::fromNumber(d.tsup.toDouble()), db::Value::fromNumber(d.rsup.toDouble()),
                       db::Value::fromNumber(d.dif.toDouble())});
    db::Engine::global().appendRows(table, {"NUMEP", "LOCALIT", "ROL", "TIP", "CATEG", "NRLIN", "TSUP", "RSUP", "DIF"},
                                    values);
    // The template is registered as a resource and then copied to a temporary file, because
    // OpenTemplate() is given a path on disk.
    platform::Resources::add(QStringLiteral("XLS"), QStringLiteral("DIFERENTE"),
                             QStringLiteral(":/templates/Diferente.xls"));
    platform::Resources::saveToFile(QStringLiteral("XLS"), QStringLiteral("DIFERENTE"), templ);
    TExpXLSOLE &x = TExpXLSOLE::instance();
    if (x.OpenTemplate(templ, !core::outputOptions().excel)) {
        x.ReplaceAll(QStringLiteral("[Data]"),
                     QStringLiteral("la data de ") + platform::Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
        db::TQuery q;
        // Sorts again by roll, kind and category number, so the workbook follows the grid's order
        // and not the order in the table.
        q.SQL.Add("SELECT * FROM " + db::quote(table) + " ORDER BY ROL, TIP, NRLIN");
        q.Open();
        x.FillFromDataSet(q);
        // The query is closed while the table still exists; the table is dropped further down.
        q.Close();
        m_exported = x.WorkFileName;
        x.Finish(true);
    }
    // Both temporary files are removed whether or not the template could be opened.
    db::Engine::global().dropTable(table);
    QFile::remove(templ);
}

// Runs the whole comparison for the main window: folder check, differences, window. A wrong folder
// or an engine error ends it with a message, and the window is not built.
void CompareLandWithRegister(QWidget *parent)
{
    const core::AdminSettings &s = core::AdminSettings::instance();
    // The four values are given by position and must follow the order of the fields in
    // LandComparisonSettings.
    LandComparison comparison({core::folders().data, core::agriculturalRegisterFolder(s), core::FiscalYear.toInt(),
                               core::registerDefaults(s).zone});
    const QString problem = comparison.checkFolder();
    if (!problem.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Compara terenuri"), problem, MsgKind::Error, MsgButton::OK);
        return;
    }
    TContor &bar = TContor::instance();
    bar.Descr->setText(QStringLiteral("Caut in Birlova..."));
    bar.ShowProgress();
    QVector<LandDifference> rows;
    try {
        rows = comparison.differences();
    } catch (const db::DbError &e) {
        bar.HideProgress();
        TErori::ShowMessageBox(QStringLiteral("Compara terenuri"), QStringLiteral("\r") + e.message(), MsgKind::Error,
                               MsgButton::OK);
        return;
    }
    // The progress window must be gone before the differences window opens, because
    // ShowDifferences() does not return until the user closes it.
    bar.HideProgress();
    // The window gets its own copy of the comparison, so the lists are written with the same
    // folders, year and default zone as the differences shown.
    TDifTRA window(comparison, parent);
    window.ShowDifferences(rows);
}

} // namespace reg
