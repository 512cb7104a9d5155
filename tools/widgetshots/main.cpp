// Saves pictures of the user-interface components in their states into the
// folder given on the command line (run under a display or Xvfb).
#include "core/ui/Errori.h"
#include "core/ui/Contor.h"
#include "widgets/CNPEdit.h"
#include "widgets/GradientPanel.h"
#include "widgets/HintBalloon.h"
#include "widgets/NumericEdit.h"
#include "widgets/NumericF.h"
#include "widgets/StepProgressBar.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledSpeedButton.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QStandardItemModel>
#include <QApplication>
#include <cstdio>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QProcess>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

using namespace widgets;

// Builds each group of components in chosen states on a page of its own and saves it as a PNG in
// g_out, which main sets before anything else. gradients, bars, edits, buttons, messageBoxes and
// grids hand their widgets to save, while balloonShot makes its own capture, because a balloon and
// the form under it are two windows. The widgets live on the stack or belong to a page that does,
// so they are gone when their function ends. The progress window is the exception: it is a shared
// instance and has to be hidden by hand.
static QString g_out;

// Shows the page as a window and takes the picture from the X screen
// (import -window root), as a user would see it; grab() without a display.
static void save(QWidget *w, const QString &name)
{
    const QString file = g_out + "/" + name + ".png";
    // A widget that is not a window has no place of its own on the screen and goes straight to
    // grab.
    if (w->isWindow() && QGuiApplication::platformName() == "xcb") {
        w->move(0, 0);
        w->show();
        w->raise();
        // About 100 ms (5 rounds of 20 ms) for the window to be mapped and painted; without it the
        // capture could show what was there before.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        const QRect g = w->frameGeometry();
        const QString crop = QString("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
        // Ends here only when import succeeded. If it is missing or fails, the result is not 0 and
        // grab below still gives a picture, without the window frame.
        if (QProcess::execute("import", {"-window", "root", "-crop", crop, file}) == 0) return;
    }
    w->grab().save(file);
}

// One panel for each direction value from 0 to 15, in four rows of four. Panels of 120 pixels
// stand 130 apart, so value 5 is in column 1, row 1, at 140,140, and the page of 530 pixels leaves
// a margin of 10 on every side.
static void gradients()
{
    QWidget page;
    page.resize(4 * 130 + 10, 4 * 130 + 10);
    for (int d = 0; d < 16; ++d) {
        auto *p = new TGradientPanel(&page);
        p->setGeometry(10 + (d % 4) * 130, 10 + (d / 4) * 130, 120, 120);
        p->setColorFrom(rgbValue(255, 255, 255));
        p->setColorTo(rgbValue(30, 60, 160));
        p->setColorCount(32);
        p->setDirection(TGradientPanel::TDirection(d));
    }
    save(&page, "gradient-panel");
}

// Stacks five bars from a table, then one with a caption, and puts a vertical one beside them. The
// page owns the bars.
static void bars()
{
    QWidget page;
    page.resize(380, 300);
    page.setAutoFillBackground(true);
    struct B {
        TStepProgressBar::TQBarKind kind;
        TStepProgressBar::TQBarLook look;
        // 0 leaves the bar's own block and space sizes untouched; another value also sets a space
        // of 1.
        int block;
        bool inactive;
        int pos;
        TColor a, b;
    };
    const B bs[] = {
        {TStepProgressBar::bkFlat, TStepProgressBar::blMetal, 0, false, 40, clLime, clLime},
        {TStepProgressBar::bkCylinder, TStepProgressBar::blMetal, 4, true, 65, rgbValue(0x20, 0x60, 0xD0),
         rgbValue(0x20, 0xA0, 0x40)},
        {TStepProgressBar::bkCylinder, TStepProgressBar::blGlass, 3, true, 30, rgbValue(0xD0, 0x30, 0x30),
         rgbValue(0xF0, 0xC0, 0x20)},
        {TStepProgressBar::bkCylinder, TStepProgressBar::blGlass, 0, true, 100, rgbValue(0x20, 0x60, 0xD0),
         rgbValue(0x20, 0x60, 0xD0)},
        {TStepProgressBar::bkCylinder, TStepProgressBar::blMetal, 0, false, 0, clLime, clLime},
    };
    int y = 10;
    for (const B &b : bs) {
        auto *bar = new TStepProgressBar(&page);
        bar->setGeometry(10, y, 320, 20);
        bar->setBarKind(b.kind);
        bar->setBarLook(b.look);
        bar->setStartColor(b.a);
        bar->setFinalColor(b.b);
        bar->setShowInactivePos(b.inactive);
        if (b.block) {
            bar->setBlockSize(b.block);
            bar->setSpaceSize(1);
        }
        bar->setPosition(b.pos);
        y += 30;
    }
    // After five bars at 30 pixels each, y is 160 here, so this bar continues the column.
    auto *cap = new TStepProgressBar(&page);
    cap->setGeometry(10, y, 320, 20);
    cap->setBarKind(TStepProgressBar::bkCylinder);
    cap->setShowInactivePos(true);
    cap->setAutoCaption(true);
    cap->setShowPosAsPct(true);
    cap->setCaptionAlign(Qt::AlignHCenter);
    // The maximum is set before the position, so the caption is worked out for 2 of 3, a share
    // that is not a whole percentage.
    cap->setMaximum(3);
    cap->setPosition(2);
    auto *vert = new TStepProgressBar(&page);
    vert->setGeometry(10, y + 30, 320, 20);
    vert->setOrientation(TStepProgressBar::boVertical);
    // Replaces the geometry given two lines above: 20 wide and 280 high at x = 345, to the right
    // of the other bars, which end at 330.
    vert->setGeometry(345, 10, 20, 280);
    vert->setBarKind(TStepProgressBar::bkCylinder);
    vert->setShowInactivePos(true);
    vert->setPosition(70);
    save(&page, "progress-bar");
}

static void edits()
{
    QWidget page;
    auto *g = new QGridLayout(&page);
    // Puts a label and a widget on one row of the grid. The layout is installed on the page, so
    // the page becomes the parent of both and deletes them.
    auto add = [&](int row, const QString &label, QWidget *w) {
        g->addWidget(new QLabel(label), row, 0);
        g->addWidget(w, row, 1);
    };
    auto *ne = new TNumericEdit;
    // parse gives a result that may be empty and is dereferenced without a test, so the mask must
    // be a literal that parses.
    ne->setMaska(*Currency::parse("999.99"));
    ne->setMaxLength(9);
    ne->setAlignment(Qt::AlignRight);
    ne->SetInitial("456.78");
    add(0, "TNumericEdit 999.99", ne);
    auto *nf = new TNumericF;
    nf->setMaskInt(3);
    nf->setMaskZec(4);
    nf->setText("12.5");
    add(1, "TNumericF 3,4", nf);
    auto *cnp = new TCNPEdit;
    // 29.02.1996 exists, and the control digit fits: the weighted sum of the first twelve digits
    // is 266, and 266 % 11 is 2, the last digit.
    cnp->setText("1960229123452");
    add(2, "TCNPEdit (valid)", cnp);
    // Read after setText, so the label shows what the field made of the code above it.
    auto *info = new QLabel(QString("Corect: %1, %2, %3")
                                .arg(cnp->Corect() ? "da" : "nu")
                                .arg(cnp->NascutLa().toString("dd.MM.yyyy"), cnp->Sex()));
    add(3, "", info);
    auto *bad = new TCNPEdit;
    // The first digit 5 places the birth in the 2000s, and 2001 has no 29 February. The control
    // digit does not fit either: the sum is 166 and 166 % 11 is 1, not 6.
    bad->setText("5010229123456");
    add(4, "TCNPEdit (29.02.2001)", bad);
    add(5, "",
        new QLabel(
            QString("Corect: %1, %2").arg(bad->Corect() ? "da" : "nu").arg(bad->NascutLa().toString("dd.MM.yyyy"))));
    auto *neg = new TNumericEdit;
    neg->setMaska(*Currency::parse("-999.99"));
    // Seven characters are just the length of -999.99, sign and point included.
    neg->setMaxLength(7);
    neg->setAlignment(Qt::AlignRight);
    neg->SetInitial("-12.5");
    add(6, "TNumericEdit -999.99", neg);
    auto *off = new TNumericF;
    off->setEnabled(false);
    add(7, "TNumericF (disabled)", off);
    page.resize(380, 260);
    page.show();
    save(&page, "edits");
}

static void buttons()
{
    QWidget page;
    page.resize(560, 210);
    page.setAutoFillBackground(true);
    // Styles and colour schemes are paired by index, so both lists need the 6 entries the loop
    // counts. The last button ends at x = 540 on a page 560 wide.
    const TStyledButtonStyle styles[] = {bsNormal, bsEncarta, bsModern, bsOld, bsShape, bsQuicken};
    const TStyledColorStyle schemes[] = {lcsDefault, lcsUltraFlat1, lcsGold, lcsChrome, lcsBlue, lcsQuicken};
    for (int i = 0; i < 6; ++i) {
        auto *b = new TStyledSpeedButton(&page);
        b->setGeometry(10 + i * 90, 10, 80, 26);
        b->setColorStyle(schemes[i]);
        b->setStyle(styles[i]);
        b->setCaption(QString("Stil %1").arg(i));
        b->setAlignment(Qt::AlignHCenter);
    }
    // The main window's tool buttons: modern, glyph on top, hot in yellow.
    TStyledSpeedButton *hotOne = nullptr;
    const char *kinds[] = {"sbok", "sbretry", "sbhelp", "sball"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new TStyledSpeedButton(&page);
        b->setGeometry(10 + i * 80, 50, 72, 72);
        b->setStyle(bsModern);
        b->setLayout(blGlyphTop);
        b->setWordWrap(true);
        b->setAlignment(Qt::AlignHCenter);
        b->setColor(rgbValue(0x30, 0x60, 0xA0));
        b->setLightColor(rgbValue(0xC0, 0xD8, 0xF8));
        b->setShadowColor(rgbValue(0x10, 0x20, 0x40));
        b->setHotTrackColor(rgbValue(0x50, 0x90, 0xE0));
        b->setColorWhenDown(rgbValue(0x20, 0x40, 0x70));
        b->setFontColor(Qt::white);
        b->setHotTrackFontColor(Qt::yellow);
        b->setUseHotTrackFont(true);
        b->setGlyph(QPixmap(QString(":/widgets/buttons/%1.png").arg(kinds[i])));
        b->setNumGlyphs(2);
        b->setCaption(QStringList{"Registru", "Incasari", "Rapoarte", "Salvare"}[i]);
        // The four buttons show four states: 0 normal, 1 under the mouse, 2 pressed and 3
        // disabled. The second is only remembered here, since its state comes from an event sent
        // after the page is shown.
        if (i == 1) hotOne = b;
        if (i == 2) b->setDown(true);
        if (i == 3) b->setEnabled(false);
    }
    const TStyledButtonKind ks[] = {bkOK, bkCancel, bkYes, bkNo, bkRetry, bkAll};
    for (int i = 0; i < 6; ++i) {
        auto *b = new TStyledButton(&page);
        // Three to a row: button 4 stands in column 1 of the second row, at 130,170.
        b->setGeometry(10 + (i % 3) * 120, 140 + (i / 3) * 30, 110, 26);
        b->setKind(ks[i]);
        if (i == 5) b->setEnabled(false);
    }
    page.show();
    // No real mouse is over the button, so the enter event is made by hand. sendEvent delivers it
    // before returning, which lets it live on the stack, and the hot state is set before save lets
    // the page paint.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(hotOne, &e);
    save(&page, "styled-buttons");
}

// A balloon pointing at an edit of a form, taken from the X screen.
static void balloonShot(const QString &name, const QRect &formGeometry, const QPoint &editAt, int preferredCorner,
                        const QString &text, const QRect &area)
{
    // The form is declared before the hint control, so the control is destroyed first, while the
    // edit its balloon points at still exists.
    QWidget form;
    form.setWindowTitle("Balon");
    form.setGeometry(formGeometry);
    auto *edit = new TNumericEdit(&form);
    edit->setGeometry(QRect(editAt, QSize(120, 24)));
    edit->setText("12a");
    form.show();
    QApplication::processEvents();
    THintBalloonControl hint;
    hint.setAnimationSpeed(0);
    THintBalloon *b = hint.ShowBalloon(1, "Problema !", text, 300, 10, 10, edit, preferredCorner);
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    // The picture covers area, given in screen coordinates, and not one window's frame, because
    // the balloon may reach beyond the form.
    const QString file = g_out + "/" + name + ".png";
    const QString crop = QString("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    // import is started on xcb alone. Without it, or when it fails, the scene is put together from
    // grabs of the two windows.
    if (QGuiApplication::platformName() != "xcb"
        || QProcess::execute("import", {"-window", "root", "-crop", crop, file}) != 0) {
        QImage img(area.size(), QImage::Format_RGB32);
        img.fill(QColor(0x3A, 0x6E, 0xA5));
        QPainter p(&img);
        // Subtracting the corner of area turns screen coordinates into picture coordinates: a form
        // at 100,100 in an area starting at 60,0 is drawn at 40,100.
        p.drawPixmap(form.geometry().topLeft() - area.topLeft(), form.grab());
        // The clip follows the balloon's mask, moved the same way; without it the corners of the
        // balloon's rectangle would cover the form.
        p.setClipRegion(b->mask().translated(b->geometry().topLeft() - area.topLeft()));
        p.drawPixmap(b->geometry().topLeft() - area.topLeft(), b->grab());
        // The painter has to let go of the image before it is saved.
        p.end();
        img.save(file);
    }
    // Closed, with the events run once more, so that the balloon is off the screen before the next
    // capture.
    b->close();
    QApplication::processEvents();
}

static void balloon()
{
    const QString msg = "Valoarea introdusa nu este un numar. Introduceti o valoare numerica.";
    balloonShot("balloon", QRect(100, 100, 520, 300), QPoint(260, 200), 0, msg, QRect(60, 0, 620, 420));
    // Preferred below and right, but near the screen's bottom right corner
    // only the room above and to the left is left.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The edit ends 20 pixels from the right edge of the screen (300 - 160 - 120) and 26 from the
    // bottom (120 - 70 - 24), so a balloon cannot fit on the preferred side.
    balloonShot("balloon-corner", QRect(screen.width() - 300, screen.height() - 120, 290, 110), QPoint(160, 70), 3, msg,
                QRect(screen.width() - 500, screen.height() - 300, 500, 300));
    // 150 numbered sentences make a text too long for an ordinary balloon. The capture takes the
    // whole screen, as the size of the balloon is not known beforehand.
    QString longText;
    for (int i = 0; i < 150; ++i) longText += "Rand " + QString::number(i + 1) + " al unui mesaj foarte lung. ";
    balloonShot("balloon-scrolling", QRect(100, 20, 420, 200), QPoint(150, 40), 2, longText,
                QRect(0, 0, screen.width(), screen.height()));
}

// Shows a message box of each kind with a different set of buttons, then the progress window
// partly filled.
static void messageBoxes()
{
    struct M {
        MsgKind kind;
        MsgButtons buttons;
        const char *name;
    };
    const M ms[] = {
        {MsgKind::Warning, MsgButton::OK, "warning"},
        {MsgKind::Error, MsgButton::OK, "error"},
        {MsgKind::Information, MsgButton::Da | MsgButton::Nu | MsgButton::Renunt, "information"},
        {MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu | MsgButton::OK | MsgButton::Renunt, "confirmation"}};
    for (const M &m : ms) {
        TErori box;
        box.prepare("Salvare date", "\rDoriti sa salvati modificarile facute ?", m.kind, m.buttons);
        // show returns at once, so the picture can be taken without anyone answering the box. Each
        // pass has its own box, destroyed before the next appears.
        box.show();
        save(&box, QString("messagebox-") + m.name);
    }
    TContor &c = TContor::instance();
    c.Descr->setText("Se calculeaza impozitele ...");
    c.Bar->setMaximum(10);
    c.ShowProgressWithStop();
    // Six steps against a maximum of 10 leave the bar partly filled.
    for (int i = 0; i < 6; ++i) c.StepIt();
    save(&c, "progress-window");
    // This instance outlives the function, and left open it could appear in later pictures, which
    // are cut from the whole screen.
    c.HideProgress();
}

// Makes two grids over small models: one with bands, footer and grouping rows, the other with row
// numbers and several selected rows. Each model is declared before its grid, so the grid is
// destroyed first and never refers to a model that is gone.
static void grids()
{
    QStandardItemModel model(0, 6);
    model.setHorizontalHeaderLabels({"ROL", "NUME", "GRUPA", "RESTANTE", "CURENTE", "PLATIT"});
    model.setHeaderData(5, Qt::Horizontal, "L", Qt::UserRole);
    const char *names[] = {"POPESCU ION", "IONESCU MARIA",  "POPA VASILE", "STAN ELENA",
                           "DUMITRU ANA", "MARIN GHEORGHE", "TUDOR ION",   "NICA MIHAI"};
    const char *groups[] = {"Impozit pe cladiri", "Impozit pe teren intravilan", "Impozit pe mijloace de transport"};
    for (int i = 0; i < 14; ++i) {
        QList<QStandardItem *> row;
        // A grouping row goes in before rows 0, 4, 8 and 12, so the model ends with 18 rows: 14 of
        // data and 4 captions, two for each village.
        if (i % 4 == 0) {
            // A grouping row: every cell carries the group's caption.
            for (int c = 0; c < 6; ++c)
                row << new QStandardItem(QString("#Satul %1").arg(i < 8 ? "VALEA MARE" : "DEALU MIC"));
            model.appendRow(row);
            // Empties only the list of pointers; the items now belong to the model.
            row.clear();
        }
        // i / 2 gives two neighbouring rows the same number and name: rows 0 and 1 are both 100,
        // POPESCU ION.
        row << new QStandardItem(QString::number(100 + i / 2)) << new QStandardItem(names[(i / 2) % 8])
            << new QStandardItem(groups[i % 3]) << new QStandardItem(QString::number(120.5 * (i % 4), 'f', 2))
            << new QStandardItem(QString::number(310 + 17 * i, 'f', 2)) << new QStandardItem(i % 3 ? "T" : "F");
        model.appendRow(row);
    }
    TExtDBGrid grid;
    grid.resize(640, 380);
    grid.setModel(&model);
    ApplyGridPreset(grid, GridPreset::ReadOnlyBandedList);
    // Adds to the options already set, so those that came with the preset stay.
    grid.setExOptions(grid.ExOptionsValue() | TExtDBGrid::eoShowFooter | TExtDBGrid::eoBooleanAsCheckBox);
    grid.setBands({"CONTRIBUABIL", "SUME DE PLATA"});
    // The cast relies on this grid creating its columns as TExtDBColumn. The column is returned so
    // that a sort marker or footer can be set in the same statement.
    auto add = [&](const char *f, const char *caption, int w, int band, Qt::Alignment a = Qt::AlignLeft) {
        TColumn *c = grid.AddColumn(f, caption, w);
        c->Alignment = a;
        static_cast<TExtDBColumn *>(c)->BandIndex = band;
        return static_cast<TExtDBColumn *>(c);
    };
    add("ROL", "Rol", 40, 0);
    add("NUME", "Nume si prenume", 130, 0)->setSortType(stAscending);
    add("PLATIT", "Platit", 44, -1, Qt::AlignHCenter);
    add("GRUPA", "Grupa de impozit", 170, -1);
    // The last number is an index into the bands above: 1 is SUME DE PLATA, and the -1 of other
    // columns names none. The footer figures are fixed texts, so changing the rows does not change
    // them.
    add("RESTANTE", "Restante|la 31.12", 80, 1, Qt::AlignRight)->setFooterValue("1442.00");
    add("CURENTE", "Debit curent", 80, 1, Qt::AlignRight)->setFooterValue("5885.00");
    TExtGrouping g;
    g.Expression = "PRIMUL";
    g.Color = rgbValue(0xFF, 0xE8, 0xB0);
    g.Font = grid.font();
    g.Font.setBold(true);
    grid.Groupings = {g};
    // Decides by the text alone and ignores the expression's name. A leading # marks a grouping
    // row and is cut off, so "#Satul VALEA MARE" is shown as "Satul VALEA MARE"; other texts come
    // back unchanged with value false.
    grid.OnExpression = [](const QString &, QString &text, bool &value) {
        value = text.startsWith('#');
        if (value) text = text.mid(1);
    };
    grid.setCurrentRecord(2);
    grid.setSelectedIndex(1);
    grid.show();
    // Activation and focus go through the event loop, so the events are run before the picture to
    // have the grid drawn as the focused one.
    grid.activateWindow();
    grid.setFocus();
    QApplication::processEvents();
    save(&grid, "grid-bands-footer-grouping");

    // Row numbers, check-box selection of several rows, a memo glyph and a
    // descending sort marker; titles without gradient.
    QStandardItemModel list(0, 4);
    list.setHorizontalHeaderLabels({"DATA", "UTILIZATOR", "OPERATIA", "DETALII"});
    list.setHeaderData(3, Qt::Horizontal, "M", Qt::UserRole);
    // Nine rows are the most this date pattern can take: the fixed 0 before the day would turn a
    // tenth into 010.
    for (int i = 0; i < 9; ++i)
        list.appendRow({new QStandardItem(QString("0%1.03.2026").arg(i + 1)),
                        new QStandardItem(i % 2 ? "ADMIN" : "CASIER"),
                        new QStandardItem(QStringList{"Chitanta", "Debit nou", "Modificare rol"}[i % 3]),
                        new QStandardItem("text lung")});
    TExtDBGrid log;
    log.resize(480, 240);
    log.setModel(&list);
    log.setGridOptions(log.GridOptions() | TDBGridBase::dgMultiSelect);
    // Replaces the whole set of extended options, unlike the first grid, which adds to it.
    log.setExOptions(TExtDBGrid::eoRowNumber | TExtDBGrid::eoCheckBoxSelect | TExtDBGrid::eoShowGlyphs
                     | TExtDBGrid::eoTitleWordWrap | TExtDBGrid::eoStandardPopup);
    log.GridStyle().setStyle(gsSoftGray);
    log.setWidthOfIndicator(42);
    log.AddColumn("DATA", "Data", 90);
    static_cast<TExtDBColumn *>(log.AddColumn("UTILIZATOR", "Utilizator", 90))->setSortType(stDescending);
    log.AddColumn("OPERATIA", "Operatia", 140);
    log.AddColumn("DETALII", "Detalii", 60);
    // Two records that are not neighbours are selected, and the current one is among them.
    log.SelectRecord(1, true);
    log.SelectRecord(3, true);
    log.setCurrentRecord(3);
    save(&log, "grid-row-numbers-selection");
}

// Creates the folder before any picture and gives up with 1 if that fails, because the save
// functions do not report a file they could not write.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    g_out = argc > 1 ? argv[1] : "shots";
    if (!QDir().mkpath(g_out)) {
        std::fprintf(stderr, "widgetshots: cannot create the folder %s\n", qPrintable(g_out));
        return 1;
    }
    gradients();
    bars();
    edits();
    buttons();
    balloon();
    messageBoxes();
    grids();
    return 0;
}
