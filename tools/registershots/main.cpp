// Saves pictures of the register window, one per page, for a taxpayer whose
// pages are all filled, into the folder given on the command line (run
// under a display or Xvfb). The data folder is a scratch one.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "register/pages/DeclarationLayout.h"
#include "register/pages/DeclarationStore.h"
#include "register/taxpayers/TGospodarii.h"
#include <QApplication>
#include <cstdio>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

// Fills the declaration pages of one taxpayer with patterned amounts and photographs the register
// window page by page. It sets up its own temporary program folder, then inserts taxpayers, page
// values and a building through SQL and the declaration store. The window is narrowed to the
// filled taxpayer by a name search, and each list row is selected in turn and saved. A last
// picture shows a page with a changed value, after which the change handler and the window's
// closing step are called.
static void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

// Inserts the taxpayer and then a set of empty declaration pages under the same id, so taxpayer 5
// already has its pages when amounts are stored for it below.
static void addTaxpayer(int id, const QString &village, const QString &rol, const QString &name, const QString &tip)
{
    exec(QStringLiteral(
             "INSERT INTO %1 (IDGOS, SATUL, ROL, NUMEP, CNP, STRADA, ADRESA, NRPERS, TIP, SCCLAD, SCCC, SCTI, "
             "SCAUTO, SCTE, OBS, OBS2, NOTAX) VALUES (%2, %3, %4, %5, \"1800101123456\", \"STR. MORII\", "
             "\"STR. MORII NR. 12\", 3, %6, 0, 0, 50, 0, 0, \"Declaratie depusa la 12.01.2022\", \"\", \"NU\")")
             .arg(db::quote(core::dataFile("Gospodar.dbf")))
             .arg(id)
             .arg(db::quote(village), db::quote(rol), db::quote(name), db::quote(tip)));
    reg::DeclarationStore::insertEmptyPages(id);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/registershots");
    // mkpath() also succeeds when the folder already exists, so a repeated run with the same
    // folder goes on.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "registershots: cannot create the folder %s\n", qPrintable(out));
        return 1;
    }
    QTemporaryDir home;
    // The variable is set before initFolders() so that the folders can be placed under the
    // temporary one. That folder is deleted when home goes out of scope at the end of main, so it
    // must stay a local of main.
    qputenv("BIRLOVA_HOME", home.path().toLocal8Bit());
    core::initFolders();
    for (const data::TableLayout &t : data::dataFolderTables()) data::createIfMissing(core::folders().data, t.fileName);
    core::AdminSettings::instance().resetToDefaults();

    const QStringList names = {"ANTON VASILE",  "BADEA MARIA",      "CONSTANTIN ION",
                               "DUMITRU ELENA", "POPESCU GHEORGHE", "SC AGROSERV SRL"};
    for (int i = 0; i < names.size(); ++i)
        addTaxpayer(i + 1, "BIRLOVA", QString::number(10 + i), names[i], i == 5 ? "JURIDICA" : "FIZICA");
    addTaxpayer(20, "VALEA MARE", "40", "IONESCU DAN", "FIZICA");
    // The fifth name of the list, POPESCU GHEORGHE with roll 14; the building row and the search
    // text below depend on this choice.
    const int id = 5;
    for (int page : reg::DeclarationPageNumbers()) {
        reg::PageAmounts values;
        int k = 1;
        for (const reg::PageItem *i : reg::PageValueItems(page)) {
            // The values repeat 1, 2, 3, 0 along the items of a page, so every fourth item is
            // zero.
            qint64 v = k++ % 4;
            // Larger amounts for these items: 1, 2 and 3 become 1900, 2300 and 2700, and zero
            // stays zero. The next two lines come later on purpose and override this: a P3000 item
            // ends as 3200 or 0, and a Sold item as 0.
            if (i->name.startsWith("P3000") || i->name.startsWith("ALTEA") || i->name.contains("CAP"))
                v = v ? 1500 + 400 * v : 0;
            if (i->name.startsWith("P3000")) v = v ? 3200 : 0;
            if (i->name.startsWith("Sold")) v = 0;
            // Pages 1 and 3 take the number as a raw currency value, so 3 is stored as raw 37500;
            // on other pages the same 3 means 3 lei.
            values.insert(i->name, page == 1 || page == 3 ? Currency::fromRaw(v * 12500) : Currency::fromLei(v));
        }
        reg::DeclarationStore::store(page, id, values);
    }
    exec(QStringLiteral(
             "INSERT INTO %1 (IDGOS, IDCLAD, ADRESA, IDMANUAL, MIXTA, APT8, TIPC, ACTAGR, DATAEVAL, VALOAREN, "
             "DESTINATIE, ZONA, RANG, SUPRAFD, ANUL, CODMAT, CUUTIL, VALOAREJR, DATADOB, DATAIN, OBSIN, "
             "DATAVANZ, DATAOUT, OBSOUT) VALUES (5, 1, \"STR. MORII NR. 12\", 1, \"\", \"NU\", \"R\", \"NU\", "
             "\"01.01.2000\", 0, 1, \"A\", 4, 120, 1985, 0, \"DA\", 0, \"01.01.1990\", \"01.01.1990\", \"\", "
             "\"01.01.1900\", \"01.01.1900\", \"\")")
             .arg(db::quote(core::dataFile("Pag2.dbf"))));

    reg::TGospodarii w;
    w.setLocalities({"BIRLOVA", "VALEA MARE"});
    w.Prepare();
    w.show();
    w.move(0, 0);
    auto settle = [] {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(30);
        }
    };
    // Among the seeded names only POPESCU GHEORGHE contains this text.
    w.CapGosp->setText("POP");
    settle();
    auto save = [&](const QString &name) {
        settle();
        const QString file = out + "/" + name + ".png";
        const QRect g = w.frameGeometry();
        // Builds the geometry text that import expects, width x height + left + top, from the
        // frame rectangle, so the title bar is included.
        const QString crop = QString("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
        // The screen is captured only under xcb; the || keeps import from being started elsewhere.
        // If it can't start or returns an error, the window's own contents are grabbed instead,
        // without the frame.
        if (QGuiApplication::platformName() != "xcb"
            || QProcess::execute("import", {"-window", "root", "-crop", crop, file}) != 0)
            w.grab().save(file);
    };
    save("page00");
    // File numbers are one less than the list row and padded to two digits: row 2 gives page01 and
    // row 12 gives page11.
    for (int item = 2; item <= 12; ++item) {
        w.ListView1->setCurrentRow(item);
        save(QStringLiteral("page%1").arg(item - 1, 2, 10, QChar('0')));
    }
    // Row 11 is page 10 by the same shift, which is why the handler below is called with 10.
    w.ListView1->setCurrentRow(11);
    w.setValueText("NumericEdit13", "250");
    save("page10-changed");
    w.Anulare1Click(10);
    w.Finish();
    return 0;
}
