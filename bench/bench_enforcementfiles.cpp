// The summons register, the F2201 file, the enforcement situation and the
// fiscal certificate on the town (20,000 taxpayers) with 20,000 summonses,
// 20,000 payment notes and 2,000 garnishments of 2022 added here, and one
// taxpayer given 3 buildings and 2 vehicles for the certificate (15 amount
// lines).
#include "collections/payment/PaymentWindowView.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/ui/Errori.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/AutoDet.h"
#include "data/records/Gospodar.h"
#include "data/records/Instiintari.h"
#include "data/records/Pag2.h"
#include "data/records/Popriri.h"
#include "data/records/RowIO.h"
#include "data/records/Somatii.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/certificate/CertificateFromPaymentWindow.h"
#include "enforcement/documents/summonses/F2201.h"
#include "enforcement/documents/certificate/TCFiscDet.h"
#include "enforcement/documents/summonses/TSomTitList.h"
#include "enforcement/reports/simple/EnforcementSituation.h"
#include "platform/ShellOpen.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace enforcement;

// Measures the enforcement documents: opening and sorting the summons register, writing the F2201
// file, the yearly situation and one taxpayer's certificate. The town is prepared once per process
// and then extended with generated rows, which the cases share. Those rows follow from the loop
// index by simple arithmetic, with no random draws, so each run sees the same data. The
// certificate case needs this one taxpayer to own property, and it feeds the document from a small
// payment window with fixed amounts.
const qint64 CertificateTaxpayer = 7;

// The twelve digits of a CNP with its check digit (weights 279146358279,
// remainder 10 counts as 1), so that the F2201 file takes the person.
QString withCheckDigit(const QString &twelve)
{
    // Each digit is multiplied by its weight and the sum taken modulo 11. "100000000000" sums to 2
    // and gets the digit 2; "500000000000" sums to 10, which would need two digits, and so gets 1.
    static const int w[] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12 && i < twelve.size(); ++i) sum += (twelve[i].unicode() - '0') * w[i];
    const int check = sum % 11 == 10 ? 1 : sum % 11;
    return twelve + QString::number(check);
}

// Appends to the tables without looking for earlier rows, so a second call would double the
// documents. The taxpayers must be in place already: their number is the divisor when one is
// picked.
void addDocuments()
{
    QVector<records::TaxpayerRecord> taxpayers =
        records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>());
    QVector<records::SummonsRow> summonses;
    QVector<records::NoticeRow> notes;
    QVector<records::GarnishmentRow> garnishments;
    const QDate start(2022, 1, 3);
    for (int i = 0; i < 20000; ++i) {
        // Stepping by the prime 7919 scatters the documents over the town. With 20,000 taxpayers
        // the positions run 0, 7919, 15838, 3757 and so on, and each taxpayer is met exactly once.
        // The largest product is about 158 million, which fits an int.
        const records::TaxpayerRecord &t = taxpayers[(i * 7919) % taxpayers.size()];
        records::SummonsRow s;
        s.id = i + 1;
        s.taxpayerId = t.idgos;
        s.number = i + 1;
        // The offset is at most 359 days, so the dates run from 3 January to 28 December and stay
        // within the year the reports ask for.
        s.date = start.addDays(i % 360);
        s.amount = 100 + i % 900;
        // Stored as a count of days since 30 December 1899, with 0 for not confirmed. The first
        // summons, of 3 January 2022, is confirmed on the 8th and gets 44569. One summons in three
        // is confirmed, and the kind on the next line follows the same condition.
        s.confirmedDay = i % 3 == 0 ? QDate(1899, 12, 30).daysTo(s.date.addDays(5)) : 0;
        s.confirmKind = i % 3 == 0 ? QStringLiteral("POSTA") : QString();
        s.annulled = i % 17 == 0 ? QStringLiteral("DA") : QStringLiteral("NU");
        s.roll = t.rol;
        s.name = t.numep;
        // The town's code keeps its first twelve digits and gets a newly computed thirteenth.
        s.personalCode = withCheckDigit(t.cnp.left(12));
        s.street = t.strada;
        s.address = t.adresa;
        s.personType = t.tip;
        s.operatorName = QStringLiteral("CASIER1");
        summonses.append(s);
        records::NoticeRow n;
        n.id = i + 1;
        n.taxpayerId = t.idgos;
        n.number = i + 1;
        // Steps of three days give the notes 120 different dates, so their date order differs from
        // their number order.
        n.date = start.addDays((i * 3) % 360);
        n.roll = t.rol;
        n.name = t.numep;
        notes.append(n);
        if (i < 2000) {
            records::GarnishmentRow g;
            g.id = i + 1;
            g.taxpayerId = t.idgos;
            g.titleNumber = i + 1;
            g.date = start.addDays((i * 5) % 360);
            g.kind = QStringLiteral("BANCA");
            garnishments.append(g);
        }
    }
    // Rows are collected first and appended in one call for each table, which keeps file work out
    // of the loop.
    records::append(core::dataFile<records::SummonsRow>(), summonses);
    records::append(core::dataFile<records::NoticeRow>(), notes);
    records::append(core::dataFile<records::GarnishmentRow>(), garnishments);

    QVector<records::BuildingRow> buildings;
    for (int i = 0; i < 3; ++i) {
        records::BuildingRow b;
        b.idgos = CertificateTaxpayer;
        // Building ids start at 900000, and the vehicles below do the same in their own table.
        b.idclad = 900000 + i;
        b.idmanual = i;
        b.tipc = QStringLiteral("R");
        // Destinations alternate 1, 2, 1, while the areas grow 80, 90, 100.
        b.destinatie = 1 + i % 2;
        b.zona = QStringLiteral("A");
        b.rang = 4;
        b.suprafd = 80 + 10 * i;
        b.anul = 1990 + i;
        b.cuutil = QStringLiteral("DA");
        // Only the first building has an address of its own, so the certificate meets both a
        // filled and an empty one.
        b.adresa = i == 0 ? QStringLiteral("Str. Morii 5") : QString();
        buildings.append(b);
    }
    records::append(core::dataFile<records::BuildingRow>(), buildings);
    QVector<records::VehicleFileRow> vehicles;
    for (int i = 0; i < 2; ++i) {
        records::VehicleFileRow v;
        v.idgos = CertificateTaxpayer;
        v.iddeta = 900000 + i;
        v.tipauto = i ? QStringLiteral("Motocicleta") : QStringLiteral("Autoturisme");
        v.marca = QStringLiteral("Dacia");
        v.anulf = 2010 + i;
        v.capacit = 1400;
        vehicles.append(v);
    }
    records::append(core::dataFile<records::VehicleFileRow>(), vehicles);
}

void useTown()
{
    // The static initialiser guards against adding the documents twice. Its steps are ordered:
    // folders, town, remaining tables, templates, and last the documents, which read the taxpayers
    // just made.
    static const bool done = [] {
        bench::useScratchProgram("enforcementfiles-home");
        bench::makeTown(core::folders().data);
        bench::completeDataFolder();
        core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
        addDocuments();
        return true;
    }();
    (void)done;
}

void peak(benchmark::State &state) { state.counters["peak_KiB"] = double(bench::peakMemoryKiB()); }

void BM_SummonsRegisterOpen(benchmark::State &state)
{
    useTown();
    // The window is built outside the loop, so the time is that of loading the register, repeated
    // in the same window.
    documents::TSomTitList window;
    for (auto _ : state) window.LoadRegister();
    state.counters["rows"] = double(window.summonsRegister().Rows().size());
    peak(state);
}

void BM_SummonsRegisterSortByData(benchmark::State &state)
{
    useTown();
    documents::TSomTitList window;
    window.LoadRegister();
    bool byData = false;
    for (auto _ : state) {
        // Clicks alternate between two columns, DATACONFS first, so each pass sorts by another
        // column than the one before. Four passes give two sorts of each.
        window.TitleClick(byData ? QStringLiteral("NUMEP") : QStringLiteral("DATACONFS"));
        byData = !byData;
    }
    peak(state);
}

void BM_F2201Year(benchmark::State &state)
{
    useTown();
    MessageBoxRecorder boxes;
    const QString folder = bench::scratchFolder("f2201");
    for (auto _ : state)
        if (!documents::MakeF2201Xml(
                QDate(2022, 1, 1), QDate(2022, 12, 31), [&] { return folder; },
                QDateTime(QDate(2022, 12, 31), QTime(12, 0))))
            state.SkipWithError("no file");
    state.counters["bytes"] = double(QFileInfo(folder + "/F2201.xml").size());
    peak(state);
}

void BM_SituationYear(benchmark::State &state)
{
    useTown();
    platform::OpenRecorder opened;
    for (auto _ : state) {
        if (!reports::ReportEnforcementSituation(TFInstiintari::instance(), QDate(2022, 1, 1), QDate(2022, 12, 31),
                                                 QStringLiteral("FIZICA")))
            state.SkipWithError("the report stopped");
        // Removes the workbooks of this pass, so that files do not pile up; this is part of the
        // measured time.
        for (const QString &f : opened.opened()) QFile::remove(f);
        opened.clear();
    }
    peak(state);
}

// Stands in for the payment window: a fixed date, fixed amounts and one taxpayer. The taxpayer
// must be set before the labels are asked for, since they read it without a check.
class Window : public collections::PaymentWindowView {
public:
    std::optional<records::TaxpayerRecord> taxpayer;
    std::optional<records::TaxpayerRecord> AOm() const override { return taxpayer; }
    collections::PaymentWindowLabels Labels() const override
    {
        collections::PaymentWindowLabels l;
        l.numePL = taxpayer->numep;
        l.locCombo = taxpayer->satul;
        return l;
    }
    QDate LaData() const override { return QDate(2022, 3, 10); }
    QVector<taxes::MainTaxDue> Ti() const override
    {
        QVector<taxes::MainTaxDue> out;
        for (int i = 0; i < 5; ++i) {
            taxes::MainTaxDue r;
            r.rec.grupa = QStringLiteral("Impozit %1").arg(i);
            // Current amounts run from 100 to 104 and the ram1 amounts from 0 to 4, so the first
            // line has a zero there. With the five fees and five debits below this makes the
            // fifteen amount lines.
            r.cur1 = 100 + i;
            r.ram1 = i;
            out.append(r);
        }
        return out;
    }
    QVector<taxes::FeeDue> Tt() const override
    {
        QVector<taxes::FeeDue> out;
        for (int i = 0; i < 5; ++i) {
            taxes::FeeDue r;
            r.rec.grupa = QStringLiteral("Taxa %1").arg(i);
            r.cur1 = 10 + i;
            out.append(r);
        }
        return out;
    }
    QVector<taxes::DebitDue> Td() const override
    {
        QVector<taxes::DebitDue> out;
        for (int i = 0; i < 5; ++i) {
            taxes::DebitDue r;
            r.rec.grupa = QStringLiteral("Debit %1").arg(i);
            r.rec.sumac = 20 + i;
            out.append(r);
        }
        return out;
    }
    qint64 FillSummonsDetail(const QString &) override { return 0; }
};

void BM_CertificateDetailsAndDocument(benchmark::State &state)
{
    useTown();
    Window view;
    // If the query finds nobody, value(0) yields a default-made record, so the optional is filled
    // in either case.
    view.taxpayer =
        records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>(), QStringLiteral("IDGOS=?"),
                                                 {db::Value::fromNumber(double(CertificateTaxpayer))})
            .value(0);
    platform::OpenRecorder opened;
    MessageBoxRecorder boxes;
    documents::TCFiscDet dialog;
    for (auto _ : state) {
        // The whole path is timed: collect the property, prepare the dialog from it, finish the
        // dialog, then build the certificate from view and dialog. The input is taken after
        // finish, so it carries what the dialog ended with.
        const documents::PropertyContext context = documents::CertificateContext(*view.taxpayer);
        dialog.prepare(view.taxpayer->numep, context);
        dialog.finish(true);
        const QString file = documents::MakeFiscalCertificate(documents::CertificateInputFrom(view, dialog), context);
        if (file.isEmpty()) state.SkipWithError("no certificate");
        QFile::remove(file);
    }
    // The dialog outlives the loop, so this counts the property lines of the last pass.
    state.counters["properties"] = double(dialog.propertyLines().size());
    peak(state);
}

BENCHMARK(BM_SummonsRegisterOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SummonsRegisterSortByData)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_F2201Year)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SituationYear)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CertificateDetailsAndDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // The preparation given here is the one the cases call themselves, and it runs only once.
    return bench::runWithApplication(argc, argv, "town with 20,000 summonses, 20,000 notes and 2,000 garnishments",
                                     useTown);
}
