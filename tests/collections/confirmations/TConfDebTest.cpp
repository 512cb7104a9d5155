// The confirmations register: confirmations added through a fixture picker
// with the next numbers, the roll and name search, only the last deleted
// (its number not given back), printing through the dispatch table.
#include "../CollectionsFixture.h"
#include "collections/confirmations/ConfirmationPicker.h"
#include "collections/confirmations/TConfDeb.h"
#include "core/Settings.h"
#include "core/ui/Errori.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QLineEdit>

using namespace collections;

namespace {

// Stands in for the picker dialog: Execute shows nothing and hands back the fields given at
// construction, so AddClick runs to its end without user input.
class FixturePicker : public ConfirmationPicker {
public:
    explicit FixturePicker(std::optional<ConfirmationFields> f) : m_f(std::move(f)) {}
    std::optional<ConfirmationFields> Execute(const QString &title) override
    {
        titles().append(title);
        return m_f;
    }
    // Static because AddClick gets its picker from the factory and the test never holds the
    // instance. Titles pile up over the whole process, so a test should look at the last one and
    // not at the count.
    static QStringList &titles()
    {
        static QStringList t;
        return t;
    }
private:
    std::optional<ConfirmationFields> m_f;
};

ConfirmationFields fields(const char *name, const char *rol)
{
    ConfirmationFields f;
    f.idgos = 3;
    f.satul = QStringLiteral("BELCUTA");
    f.rol = QLatin1String(rol);
    f.numep = QLatin1String(name);
    f.adresa = QStringLiteral("nr. 5");
    f.dataconf = QDate(2022, 3, 10);
    f.bordnr = 14;
    f.bordata = QDate(2022, 3, 1);
    f.adrnr = 220;
    f.adrdata = QDate(2022, 2, 28);
    f.natcl = QStringLiteral("Amenzi");
    f.codcl = QStringLiteral("35.02.01");
    f.numedest = QStringLiteral("POLITIA ORASULUI");
    f.locdest = QStringLiteral("BRASOV");
    f.adrdest = QStringLiteral("Str. Mare 1");
    // The bani are there on purpose: the row check below expects SUMA=123, so the amount is cut to
    // whole lei, where rounding would give 124.
    f.suma = Currency::fromText(QStringLiteral("123.99"));
    return f;
}

class TConfDebTest : public coltest::CollectionsFixture {
protected:
    // The factory is static and outlives the test; left set, it would hand this test's picker to
    // whichever test runs next in the process.
    ~TConfDebTest() override { ConfirmationPicker::setFactory({}); }
    void pick(const ConfirmationFields &f)
    {
        // The lambda keeps its own copy of the fields and builds a new picker on each call, so one
        // pick() serves several AddClick calls, as the later additions of POPA DAN rely on.
        ConfirmationPicker::setFactory([f](QWidget *) { return std::make_unique<FixturePicker>(f); });
    }
};

} // namespace

TEST_F(TConfDebTest, AddSearchDeleteAndPrint)
{
    core::Settings::WriteSetting("SERVER", "CONFNR", "57");
    TConfDeb w;
    w.prepare();
    {
        // Must run before the first pick(). The failed add uses up no number: the first row
        // written below still gets IDCONF 1 and NRCONF 57.
        MessageBoxRecorder boxes; // no picker installed
        w.AddClick();
        EXPECT_EQ(boxes.last().text, "\rFunctia nu este disponibila in aceasta versiune a programului.");
    }
    pick(fields("ABABEI ION", "12"));
    w.AddClick();
    pick(fields("ABRUDAN ANA", "14"));
    w.AddClick();
    pick(fields("POPA DAN", "12"));
    w.AddClick();
    EXPECT_EQ(FixturePicker::titles().last(), "Adaugare Confirmare de primire debit");
    ASSERT_EQ(w.confirmations().rows().size(), 3);
    EXPECT_EQ(w.current(), 2);
    EXPECT_EQ(dbfRows("CONFIRM.dbf", "IDCONF,NRCONF,ROL,NUMEP,SUMA,NATCL,CODCL,BORDNR,ADRNR,STRADA").first(),
              "IDCONF=1|NRCONF=57|ROL=12|NUMEP=ABABEI ION|SUMA=123|NATCL=Amenzi|CODCL=35.02.01|BORDNR=14|ADRNR=220|"
              "STRADA=");

    // The two filters combine: "AB" keeps ABABEI and ABRUDAN, then roll 12 leaves ABABEI alone,
    // though POPA DAN has that roll too.
    w.NumePF->setText("AB");
    EXPECT_EQ(w.Grid->model()->rowCount(), 2);
    w.ROLF->setText("12");
    EXPECT_EQ(w.Grid->model()->rowCount(), 1);
    // Both filters are cleared so that records 0 and 2 below count over all three rows.
    w.NumePF->clear();
    w.ROLF->clear();

    // Only the last one goes; its number is not taken back.
    w.Grid->setCurrentRecord(0);
    {
        MessageBoxRecorder boxes(mrDa);
        w.DelClick();
        EXPECT_EQ(boxes.last().text, "Nu puteti sterge decat ultima Confirmare !");
    }
    w.Grid->setCurrentRecord(2);
    {
        MessageBoxRecorder boxes(mrDa);
        w.DelClick();
        EXPECT_EQ(boxes.last().text, "Doriti sa stergeti Confirmarea nr.59 / 10.03.2022 ?");
    }
    EXPECT_EQ(w.confirmations().rows().size(), 2);
    // Rows 57 and 58 remain, so a number taken from the highest row would be 59 again; 60 shows
    // that it comes from the stored counter.
    w.AddClick();
    EXPECT_EQ(w.confirmations().rows().last().nrconf, 60);

    // The number set by the number dialog is the next one's.
    core::Settings::SetCounterValue("SERVER", "CONFNR", "100");
    w.AddClick();
    EXPECT_EQ(w.confirmations().rows().last().nrconf, 100);

    MessageBoxRecorder boxes;
    w.ListClick();
    EXPECT_EQ(boxes.last().text, "\rFunctia nu este disponibila in aceasta versiune a programului.");
}
