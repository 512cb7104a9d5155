// A summons and title filled from Titlu.rtf (20 lines, the 300 numbered
// keys of each column) as the office keeps it, and from the same template
// with a 500 KB picture pasted in after the marker: the fill should cost
// about the same (within 1.2 times).
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "data/records/SomDet.h"
#include "data/records/Somatii.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/summonses/Summonses.h"
#include "platform/ShellOpen.h"
#include "support/BenchSupport.h"
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

QByteArray plainTemplate;

void prepare()
{
    bench::useScratchProgram("rtftemplate-home");
    bench::completeDataFolder();
    core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
    QFile f(core::dataFile(QStringLiteral("Titlu.rtf")));
    if (f.open(QIODevice::ReadOnly)) plainTemplate = f.readAll();
    records::TaxpayerRecord t;
    t.idgos = 1;
    t.rol = QStringLiteral("17");
    t.numep = QStringLiteral("POPESCU ION");
    t.tip = QStringLiteral("FIZICA");
    t.satul = QStringLiteral("VALE");
    records::insert(core::dataFile<records::TaxpayerRecord>(), t);
    records::SummonsRow s;
    s.id = 1;
    s.taxpayerId = 1;
    s.number = 7;
    s.date = QDate(2022, 3, 10);
    s.name = t.numep;
    s.roll = t.rol;
    s.annulled = QStringLiteral("NU");
    records::insert(core::dataFile<records::SummonsRow>(), s);
    QVector<records::SummonsLineRow> lines;
    for (int i = 0; i < 20; ++i)
        lines << records::SummonsLineRow{1, 1, QStringLiteral("Taxa %1").arg(i + 1), 44561, 10 + i, i, 1, QString()};
    records::append(core::dataFile<records::SummonsLineRow>(), lines);
}

// The template with `pictureBytes` of picture as hex lines of 128 digits
// before its last closing brace (after the marker, so every line is filled).
void writeTemplate(int pictureBytes)
{
    QByteArray t = plainTemplate;
    if (pictureBytes > 0) {
        QByteArray pict = "{\\pict\\pngblip\\picw800\\pich600\r\n";
        static const char digits[] = "0123456789abcdef";
        QByteArray line;
        for (int i = 0; i < pictureBytes; ++i) {
            line += digits[(i * 7) % 16];
            line += digits[(i * 13) % 16];
            if (line.size() == 128) {
                pict += line + "\r\n";
                line.clear();
            }
        }
        pict += line + "}\r\n";
        t.insert(t.lastIndexOf('}'), pict);
    }
    QFile f(core::dataFile(QStringLiteral("Titlu.rtf")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(t);
}

void summons(benchmark::State &state, int pictureBytes)
{
    writeTemplate(pictureBytes);
    platform::OpenRecorder opened(false);
    for (auto _ : state) {
        QString written;
        if (!enforcement::MakeSummonsTitle(enforcement::TFInstiintari::instance(), 1, &written))
            state.SkipWithError("no summons made");
        QFile::remove(written);
    }
}

void BM_SummonsTitle(benchmark::State &state) { summons(state, 0); }
void BM_SummonsTitleWith500KBPicture(benchmark::State &state) { summons(state, 500 * 1024); }

} // namespace

BENCHMARK(BM_SummonsTitle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SummonsTitleWith500KBPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return bench::runWithApplication(argc, argv, "a data folder with one summons of 20 lines", prepare);
}
