// The town-wide lists let the window's event loop turn as they go: a 0 ms
// timer counts the turns while the progress window shows, every idle point
// of the run made to pump (so the count does not hang on the machine's
// speed). The loop turns at least once per taxpayer, and while the
// workbook is saved.
#include "../../EnforcementFixture.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/ui/Contor.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/PartiziRegister.h"
#include "enforcement/reports/tocollect/Remainders.h"
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "platform/Clock.h"
#include "platform/WaitPump.h"
#include <QTimer>
#include <functional>

namespace {

using enforcement::TFInstiintari;
namespace reports = enforcement::reports;

class ListsAnswer : public enftest::EnforcementFixture {
protected:
    platform::ScopedToday today{QDate(2022, 6, 15)};

    void SetUp() override { core::EditableTemplates::ExtractMissingTemplates(core::folders().data); }

    // Taxpayers owing a building tax and a fee, and one in credit.
    void addTaxpayers(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int n = m_added++;
            const qint64 id = addTaxpayer(QString("Contribuabil %1").arg(n), QString::number(n + 1), "Vale");
            addBalance(id, "Impozit pe cladiri",
                       {{"TIP", "A"}, {"SUMA", 100}, {"REST", 100}, {"DATORI", 30}, {"DEPOZ", n % 3 ? 0 : 500}});
            debtLine(id, "Vale", QString::number(n + 1),
                     {{"GRUPA", "Taxa salubrizare"}, {"DENUM", "Taxa salubrizare"}, {"SUMA", 40}, {"REST", 40}});
        }
    }

    struct Turns {
        int whileShown = 0; // the progress window showing
        int whileSaved = 0; // a report name taken, the workbook not yet opened
    };
    Turns turnsOf(const std::function<bool()> &list)
    {
        TExportXLSModel::instance().ReportFileName.clear();
        const qsizetype openedBefore = opened.opened().size();
        Turns t;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!TContor::instance().isVisible()) return;
            ++t.whileShown;
            if (!TExportXLSModel::instance().ReportFileName.isEmpty() && opened.opened().size() == openedBefore)
                ++t.whileSaved;
        });
        timer.start(0);
        platform::WaitPump::EveryIdle everyIdle;
        EXPECT_TRUE(list());
        return t;
    }

private:
    int m_added = 0;
};

TFInstiintari &w() { return TFInstiintari::instance(); }

struct Case {
    const char *name;
    std::function<bool()> run;
    bool savesWorkbook; // through the report workbook engine
};

const Case Cases[] = {
    {"Partizi", [] { return reports::ReportPartiziRegister(w(), 3); }, false},
    {"summary", [] { return reports::ReportToCollectSummary(w(), {}); }, true},
    {"credits per account", [] { return reports::ReportCreditsPerAccount(w()); }, false},
    {"arrears", [] { return reports::ReportRemainders(w(), {}, {}); }, true},
    {"credits",
     [] {
         reports::RemaindersOptions o;
         o.arrears = false;
         o.onlyWithAmounts = true;
         return reports::ReportRemainders(w(), {}, o);
     },
     true},
    {"detailed",
     [] {
         reports::CollectionListParams p;
         p.siZero = true;
         p.withCredits = true;
         return reports::ReportDetailedToCollect(w(), p);
     },
     true},
};

TEST_F(ListsAnswer, TheEventLoopTurnsForEveryTaxpayerAndWhileTheWorkbookIsSaved)
{
    addTaxpayers(3);
    QList<Turns> few;
    for (const Case &c : Cases) few << turnsOf(c.run);
    // A turn of the loop is not always a tick of the timer: half will do.
    addTaxpayers(20);
    for (int i = 0; i < int(std::size(Cases)); ++i) {
        SCOPED_TRACE(Cases[i].name);
        const Turns more = turnsOf(Cases[i].run);
        EXPECT_GE(more.whileShown - few[i].whileShown, 10);
        if (Cases[i].savesWorkbook) {
            EXPECT_GE(more.whileSaved, 1);
        }
    }
    EXPECT_TRUE(boxes.calls().isEmpty());
}

} // namespace