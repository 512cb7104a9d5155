// A change the window says is saved lasts a power cut: each single change
// of a window's store, cut right after it returned and before every sync of
// what follows it (the next change of the same table, a statement on another
// table, a transaction on others), is found in the folder once it is opened
// again. The tables are read from outside, as their bytes once
// the engine repaired them (the log without its time of day).
#include "NoticeFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/ReceiptHistory.h"
#include "core/ActivityLog.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/SettingsTable.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/garnishments/Garnishments.h"
#include "enforcement/documents/notes/TAddInstiintari.h"
#include "enforcement/documents/summonses/SummonsRegister.h"
#include "platform/db/Engine.h"
#include "register/agricultural/LandComparison.h"
#include "register/buildings/BuildingStore.h"
#include "register/vehicles/VehicleFileStore.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "FakePaymentWindow.h"
#include <QTemporaryDir>
#include <QtEndian>
#include <iterator>
#include <stdexcept>

namespace {

using collections::CollectionOperation;
using testsupport::CutPoints;

// A log's bytes with the time of day of every line blanked: two runs of
// the same steps write the same lines at other times.
QByteArray withoutTimeOfDay(QByteArray dbf)
{
    // A DBF header starts with 32 fixed bytes, with the header's length at byte 8 and the record's
    // at byte 10, both little-endian. Anything shorter, an empty array included, comes back
    // unchanged.
    if (dbf.size() < 32) return dbf;
    const int headerLength = qFromLittleEndian<quint16>(dbf.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(dbf.constData() + 10);
    // Offsets within a record start at 1 because its first byte is the deletion flag. With fields
    // of 8 and 10 bytes before it, ORA would start at 1 + 8 + 10 = 19.
    int offset = 1, at = -1, width = 0;
    // Each field has a 32-byte descriptor, and the byte 0x0D ends the list.
    for (int field = 32; field + 32 <= headerLength && dbf[field] != '\x0d'; field += 32) {
        const int w = quint8(dbf[field + 16]);
        // The array built from the raw pointer stops at the first zero byte, so the zero-padded
        // name compares equal to "ORA" and a longer name that starts the same does not.
        if (QByteArray(dbf.constData() + field).left(10) == "ORA") {
            at = offset;
            width = w;
        }
        offset += w;
    }
    // Without an ORA field there is nothing to blank, and a record length of 0 would keep the loop
    // below from ever advancing.
    if (at < 0 || recordLength <= 0) return dbf;
    // Only whole records are touched, so an end-of-file byte after the last one stays. The blanks
    // are as wide as the field, which keeps every later offset valid.
    for (qsizetype r = headerLength; r + recordLength <= dbf.size(); r += recordLength)
        dbf.replace(r + at, width, QByteArray(width, ' '));
    return dbf;
}

// The cases of SavedChangesPowerCut::cases(), in its order: one test each.
const char *const kCases[] = {"BuildingAdded",
                              "BuildingChanged",
                              "SummonsCancelled",
                              "SummonsConfirmed",
                              "GarnishmentAdded",
                              "GarnishmentRemoved",
                              "ReceiptNumberCorrected",
                              "SettingsSaved",
                              "ReceiptWithItsLogLine",
                              "CancellationWithItsLogLine",
                              "VehicleFileRemoved",
                              "SummonsRemoved",
                              "SummonsAdded",
                              "NoteAdded",
                              "Form1Added",
                              "LandSlipsAdded"};

// The parameter is an index into both kCases and cases(). SetUp gives each test the rows its
// change needs, cases() pairs that change with a row to insert next, and now() reads the folder
// for the comparison.
class SavedChangesPowerCut : public enftest::NoticeFixture, public ::testing::WithParamInterface<int> {
protected:
    // One single change of a window's store: its table (for the next change
    // of the same table, a row with `column` set to `value`) and the change,
    // run in the child.
    struct Case {
        QString table, column;
        db::Value value;
        std::function<void()> change;
    };

    // The rows placed here are what the changes work on: summons 41, garnishment 42 and vehicle
    // file 43 are named by these numbers in cases(), so the two must be altered together. The base
    // SetUp runs first, as the home folder and Ana come from it.
    void SetUp() override
    {
        NoticeFixture::SetUp();
        core::SettingsTable::CreateSettingsTable(settings());
        building = addBuilding(ana, {{"SUPRAFD", db::Value::fromNumber(50)}});
        insert("Somatii.dbf", {{"IDSOM", db::Value::fromNumber(41)},
                               {"IDGOS", db::Value::fromNumber(ana)},
                               {"ANULAT", db::Value::fromText("NU")}});
        insert("Popriri.dbf", {{"IDPOP", db::Value::fromNumber(42)}, {"IDGOS", db::Value::fromNumber(ana)}});
        insert("AutoDet.dbf", {{"IDDETA", db::Value::fromNumber(43)},
                               {"IDGOS", db::Value::fromNumber(ana)},
                               {"NRDOS", db::Value::fromText("D7")}});
        // Leaves one complete receipt, the document that the correction and the cancellation pick
        // from the history.
        collect();
        detail = home.file("SomDetail.dbf");
        data::CreateSummonsDetailTable(detail);
        summonsLines = home.file("SomLines.dbf");
        data::CreateSummonsDetailTable(summonsLines);
        // The amounts of the two lines, 200 + 10 and 40 + 2, add up to the 252 that the
        // SummonsAdded case passes as its total.
        records::append(summonsLines,
                        QVector<records::SummonsLineRow>{{0, ana, "Impozit pe cladiri", 44561, 200, 0, 10, QString()},
                                                         {0, ana, "Taxa", 44561, 40, 0, 2, QString()}});
    }

    // Reads Ana's row from the table at each call. She must exist, since first() needs a non-empty
    // result.
    records::TaxpayerRecord anaRow() const
    {
        return records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>(), "IDGOS=?",
                                                        {db::Value::fromNumber(double(ana))})
            .first();
    }

    // A receipt of 30 lei on Ana's first main tax, as the payment window
    // writes it and completes it.
    void collect()
    {
        // The order matters: the amount is set before the operation is prepared, and Complete
        // takes the document that Write filled in. Every refusal throws, so a receipt that was not
        // written cannot pass for one that was. This serves both SetUp and the
        // ReceiptWithItsLogLine case.
        collections::PaymentSession session;
        if (!session.Open(ana, QDate(2022, 3, 10))) throw std::runtime_error("no payment window");
        session.SetPaid(collections::Grid::MainTaxes, 0, 30);
        CollectionOperation op(session);
        if (!op.Prepare().isEmpty()) throw std::runtime_error("refused");
        collections::WrittenDocument w;
        if (op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("ANA")}, w)
            != CollectionOperation::Outcome::Written)
            throw std::runtime_error("not written");
        op.Complete(w, {});
    }

    // Builds the changes without running them. They run after this method has returned, so the
    // local form is captured by copy. A change whose store reports a refusal or writes nothing
    // throws, so the test does not go on as if it had been saved.
    QVector<Case> cases()
    {
        reg::BuildingForm form;
        form.prepare(true, "B", 2, QDate(2022, 3, 10), 2022);
        form.pf[0].suprafd = 40;
        form.pf[0].anul = 1990;
        form.dataIn = QDate(2021, 5, 1);
        form.dataDob = QDate(2021, 4, 1);
        const auto number = [](double n) { return db::Value::fromNumber(n); };
        // In the order of kCases.
        return {
            {"Pag2.dbf", "IDGOS", number(90), [=, this] { reg::BuildingStore::add(form, ana, "B", 2); }},
            {"Pag2.dbf", "IDGOS", number(90), [=, this] { reg::BuildingStore::update(building, ana, form, "B", 2); }},
            {"Somatii.dbf", "IDSOM", number(90), [] { enforcement::documents::SummonsRegister::Annul(41, "platita"); }},
            {"Somatii.dbf", "IDSOM", number(90),
             [] { enforcement::documents::SummonsRegister::Confirm(41, QDate(2022, 3, 8), "POSTA"); }},
            {"Popriri.dbf", "IDPOP", number(90),
             [this] {
                 enftest::FakePaymentWindow window(ana, QDate(2022, 3, 10));
                 const enforcement::GarnishmentTitle title{33, QDate(2022, 3, 2), "BANCA", "SC ALFA SRL", "Vale"};
                 if (enforcement::AddGarnishment(enforcement::TFInstiintari::instance(), window, detail, 100, title)
                     == 0)
                     throw std::runtime_error("no garnishment");
             }},
            {"Popriri.dbf", "IDPOP", number(90), [] { enforcement::DeleteGarnishment(42, "3"); }},
            {"Chitante.dbf", "IDCHIT", number(90),
             [this] {
                 // The history must be loaded before its documents can be picked. The receipt
                 // collected in SetUp is the only one there, so first() here and last() in the
                 // cancellation name the same document.
                 collections::ReceiptHistory history(ana);
                 history.Load();
                 if (!history.Change(history.Documents().first(), QDate(2022, 3, 9), "BV", 77).none())
                     throw std::runtime_error("refused");
             }},
            {"Ini.dbf", "FORMA", db::Value::fromText("ALTA"),
             [] {
                 core::AdminSettings &s = core::AdminSettings::instance();
                 // Every persisted control gets a value, so the save covers all of them and not
                 // just one setting.
                 for (const core::ControlDef *d : s.persistedControls()) s.setText(d->name, "7");
                 core::SettingsTable::SaveSettings(s);
             }},
            {"Log.dbf", "ACTIUNE", db::Value::fromText("urmatoarea"), [this] { collect(); }},
            {"Log.dbf", "ACTIUNE", db::Value::fromText("urmatoarea"),
             [this] {
                 collections::ReceiptHistory history(ana);
                 history.Load();
                 if (!history.Cancel(history.Documents().last(), "3").none()) throw std::runtime_error("refused");
             }},
            {"AutoDet.dbf", "IDDETA", number(90),
             [] {
                 // Only the two fields that identify the file are filled in; they must match the
                 // AutoDet row inserted in SetUp, 43 and "D7".
                 records::VehicleFileRow file;
                 file.iddeta = 43;
                 file.nrdos = "D7";
                 reg::VehicleFileStore::remove(file, "3");
             }},
            {"Somatii.dbf", "IDSOM", number(90),
             [] { enforcement::TAddInstiintari::DeleteDocument(2, 41, "3", "Stergere Somatia nr.5/01.03.2022"); }},
            {"Somatii.dbf", "IDSOM", number(90),
             [this] { enforcement::TAddInstiintari::AddSummons(anaRow(), 7, QDate(2022, 3, 10), 252, summonsLines); }},
            {"Instiintari.dbf", "IDINS", number(90),
             [this] {
                 if (!enforcement::TAddInstiintari::AddNote(anaRow(), 5, QDate(2022, 3, 10)))
                     throw std::runtime_error("no note");
             }},
            {"Log.dbf", "ACTIUNE", db::Value::fromText("urmatoarea"),
             [this] {
                 enftest::FakePaymentWindow window(ana, QDate(2022, 3, 10));
                 if (!enforcement::TAddInstiintari::PrintFormular1(enforcement::TFInstiintari::instance(), window, 12,
                                                                   QDate(2022, 3, 10)))
                     throw std::runtime_error("no notice");
             }},
            {"Log.dbf", "ACTIUNE", db::Value::fromText("urmatoarea"),
             [this] {
                 // One difference of -0.25 goes to the list of debits, so exactly one slip must be
                 // written; any other count throws.
                 reg::LandDifference d;
                 d.idgos = ana;
                 d.rol = "3";
                 d.tip = "extravilan";
                 d.categ = "Teren arabil";
                 d.nrlin = 1;
                 d.zona = "A";
                 d.holders = 1;
                 d.dif = Currency::fromText("-0.25");
                 QVector<reg::LandDifference> rows{d};
                 const reg::LandComparison comparison({core::folders().data, QString(), 2022, "A"});
                 if (comparison.writeList(rows, reg::LandComparison::List::Debits, 5, QDate(2022, 3, 10)) != 1)
                     throw std::runtime_error("no slip");
             }},
        };
    }

    // The data folder opened again: the tables' bytes, the log's without
    // its times.
    testsupport::FolderState now(const QStringList &tables)
    {
        // The engine lets go of its open tables first, so that what is read comes from the folder
        // and not from tables still open from the steps.
        db::Engine::global().closeAll();
        testsupport::FolderState state = testsupport::FolderOpenedAgain(core::folders().data, tables);
        // Without this, two runs of the same steps would differ in the log by the moment they ran.
        state["Log.dbf"] = withoutTimeOfDay(state["Log.dbf"]);
        return state;
    }

    // The number of the building added in SetUp, which the BuildingChanged case updates.
    qint64 building = 0;
    QString detail, summonsLines;
    QTemporaryDir cuts; // the power cut's own folder, beside the home on its file system
};

TEST_P(SavedChangesPowerCut, TheChangeLastsOnceItReturned)
{
    // Tables are closed before the snapshot, which is taken after SetUp, so each replay starts
    // from the same complete set of files.
    db::Engine::global().closeAll();
    const QMap<QString, QByteArray> start = testsupport::tree(home.path());
    // Puts the home folder back as it was after SetUp. The engine is closed first, as the files
    // are replaced underneath it.
    const auto restore = [&] {
        db::Engine::global().closeAll();
        testsupport::restoreTree(home.path(), start);
    };
    // The returned step copies its table, column and value. It runs later, when temporaries such
    // as fromNumber(91) are gone and references to them would dangle.
    const auto row = [](const QString &table, const QString &column, const db::Value &value) {
        return [=] { insert(table, {{column, value}}); };
    };
    // Names and changes are tied only by position. This catches an entry missing from one list,
    // but not two entries swapped, so a new case goes in the same place in both.
    ASSERT_EQ(cases().size(), std::size(kCases));
    // The case is copied because cases() returns a temporary, and a reference into it would not
    // outlive this statement.
    const Case c = cases().at(GetParam());
    {
        // The change under test comes first, and the steps after it supply the later syncs at
        // which it could still be lost: an insert in its own table, one in another table, then a
        // transaction. Their numbers, 90 to 92, stay clear of the fixture's 41 to 43.
        const testsupport::Steps steps{
            c.change,
            row(c.table, c.column, c.value),
            row("Pag6.dbf", "IDGOS", db::Value::fromNumber(91)),
            [] {
                // Two tables are written under one commit, so cuts also fall inside an operation
                // that spans several files.
                db::Engine::Transaction tx(db::Engine::global());
                insert("Pag7.dbf", {{"IDGOS", db::Value::fromNumber(92)}});
                insert("Pag8.dbf", {{"IDGOS", db::Value::fromNumber(92)}});
                tx.commit();
            },
        };
        // Besides the changed table and those of the later steps, this names others a change may
        // write along with it, such as the log. A table that a new case touches is compared only
        // if it is listed here.
        const QStringList tables{c.table,   "Pag6.dbf",     "Pag7.dbf",   "Pag8.dbf",
                                 "Log.dbf", "Chitante.dbf", "SomDet.dbf", "Debit.dbf"};
        testsupport::CutOptions options;
        options.lasting = true;
        options.seeds = 1;
        // Before each sync (what came after the last one dropped, torn or
        // kept): right after the change returned and inside each next one.
        const auto found = testsupport::CutAtEveryPoint(
            cuts.path(), restore, steps, [&] { return now(tables); }, CutPoints::Syncs, options);
        // Both counts must be above zero; otherwise a run that met no cut of one kind would pass
        // without having checked it.
        EXPECT_GT(found.between, 0);
        EXPECT_GT(found.after, 0);
    }
    // Leaves the home folder as SetUp made it and the engine closed, whatever state the last cut
    // left behind.
    restore();
}

// Range leaves out its end, so the 16 names give parameters 0 to 15. The names become part of the
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachSingleChange, SavedChangesPowerCut, ::testing::Range(0, int(std::size(kCases))),
                         [](const auto &info) { return std::string(kCases[info.param]); });

} // namespace
