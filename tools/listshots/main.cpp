// Saves pictures of the declarations dialog into the folder given on the
// command line (run under a display or Xvfb), over a scratch program folder.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "enforcement/documents/declarations/TSelROL.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/Quote.h"
#include "widgets/NumericF.h"
#include "../ShotSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

// Photographs the declarations dialog twice, first as it opens and then with its fields filled.
// One taxpayer is inserted for each of three villages before the shared dialog instance is
// prepared. The saving helper shows the window and pumps events for at least 300 ms before
// grabbing it, and leaves it visible for the next picture.
static void save(QWidget *w, const QString &file)
{
    w->move(0, 0);
    w->show();
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
    w->grab().save(file);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const shots::Scratch scratch(argc, argv, "listshots");
    const QString &out = scratch.out;
    int id = 1;
    for (const char *village : {"BIRLOVA", "VALEA MARE", "ȘTEFĂNEȘTI"}) {
        db::TQuery q;
        q.SQL.Add("INSERT INTO " + db::quote(core::dataFile("Gospodar.dbf"))
                  + " (IDGOS, SATUL, ROL, TIP) VALUES (?, ?, ?, ?)");
        // Parameters are positional: they must be added in the order of the column list, IDGOS,
        // SATUL, ROL, TIP. The id also serves as the roll, as text.
        q.Params.Add(db::Value::fromNumber(id));
        q.Params.Add(db::Value::fromText(QString::fromUtf8(village)));
        q.Params.Add(db::Value::fromText(QString::number(id)));
        q.Params.Add(db::Value::fromText("FIZICA"));
        q.ExecSQL();
        ++id;
    }
    enforcement::TSelROL &d = enforcement::TSelROL::instance();
    d.Prepare(QStringLiteral("Declaratii de impunere"));
    save(&d, out + "/TSelROL.png");
    // Index 2 is the third entry, so the list must have been filled by Prepare() first.
    d.SatulX->setCurrentIndex(2);
    d.NrAct->setText(QStringLiteral("1250"));
    d.ROL0->setText(QStringLiteral("10"));
    d.ROL1->setText(QStringLiteral("350"));
    save(&d, out + "/TSelROL-filled.png");
    return 0;
}
