// Installing the Romanian catalogue of the Qt dialogs.
#include "core/ui/QtTexts.h"
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QTranslator>
#include <QTreeView>

namespace core {

namespace {

// The file dialog's date column holds its Romanian heading and a date
// with its time.
class FileDialogWidths : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application object, this sees the events of its other objects too, so the
    // cheap type test comes first. The result is false on each path, so the event still reaches
    // the dialog.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show) return false;
        auto *dialog = qobject_cast<QFileDialog *>(o);
        QTreeView *tree = dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
        // Date column 3 exists only from four columns up; a dialog without this child tree gives
        // null and is left alone.
        if (!tree || !tree->model() || tree->model()->columnCount() < 4) return false;
        constexpr int date = 3;
        QFont bold = tree->header()->font();
        bold.setBold(true);
        const QString heading = tree->model()->headerData(date, Qt::Horizontal).toString();
        // The wider of the bold heading and a sample date, plus 24 pixels: 90 and 110 give 134.
        const int need = qMax(QFontMetrics(bold).horizontalAdvance(heading),
                              tree->fontMetrics().horizontalAdvance(QStringLiteral("31.12.2022 23:59")))
                         + 24;
        // Only ever widens, so a column that is already wider keeps its width.
        if (tree->header()->sectionSize(date) < need) tree->header()->resizeSection(date, need);
        return false;
    }
};

} // namespace

bool installQtTexts()
{
    static QTranslator *texts = nullptr;
    if (texts) return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral(":/translations/qt_ro.qm"))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Set only after a successful load, so a failed call can be repeated and a later one adds no
    // second translator or filter.
    texts = t;
    qApp->installEventFilter(new FileDialogWidths(qApp));
    return true;
}

} // namespace core
