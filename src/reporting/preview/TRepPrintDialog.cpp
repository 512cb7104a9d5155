// The print dialog over Qt's.
#include "reporting/preview/TRepPrintDialog.h"
#include "platform/print/PrinterAccess.h"
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace rep {

std::function<bool(TRepPrintDialog &)> &TRepPrintDialog::ExecuteHook()
{
    static std::function<bool(TRepPrintDialog &)> hook;
    return hook;
}

unsigned TRepPrintDialog::Flags() const
{
    unsigned f = PrintRange == TPrintRange::prSelection ? 1 : PrintRange == TPrintRange::prPageNums ? 2 : 0;
    f |= 0x3000;
    if (Collate != 0) f |= 16;
    if (!(Options & poPrintToFile)) f |= 0x100000;
    if (!(Options & poPageNums)) f |= 8;
    if (!(Options & poSelection)) f |= 4;
    if (Options & poDisablePrintToFile) f |= 0x80000;
    if (PrintToFile) f |= 32;
    if (Options & poHelp) f |= 2048;
    if (!(Options & poWarning)) f |= 128;
    return f;
}

bool TRepPrintDialog::Execute()
{
    if (ExecuteHook()) return ExecuteHook()(*this);
    const QStringList names = print::PrinterAccess::printerNames();
    QPrinter printer;
    if (PrinterIndex >= 0 && PrinterIndex < names.size()) printer.setPrinterName(names[PrinterIndex]);
    printer.setPageOrientation(Orientation == TPrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    printer.setCopyCount(m_copies);
    QPrintDialog dialog(&printer);
    QPrintDialog::PrintDialogOptions opts;
    if (Options & poPageNums) opts |= QPrintDialog::PrintPageRange;
    if (Options & poSelection) opts |= QPrintDialog::PrintSelection;
    if (Options & poPrintToFile) opts |= QPrintDialog::PrintToFile;
    opts |= QPrintDialog::PrintCollateCopies;
    dialog.setOptions(opts);
    if (MaxPage > 0) dialog.setMinMax(std::max(1, MinPage), MaxPage);
    if (FromPage > 0) dialog.setFromTo(FromPage, ToPage);
    if (dialog.exec() != QDialog::Accepted) return false;
    PrinterIndex = int(names.indexOf(printer.printerName()));
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: PrintRange = TPrintRange::prSelection; break;
    case QAbstractPrintDialog::PageRange: PrintRange = TPrintRange::prPageNums; break;
    default: PrintRange = TPrintRange::prAllPages; break;
    }
    FromPage = dialog.fromPage();
    ToPage = dialog.toPage();
    m_copies = printer.copyCount();
    Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? TPrinterOrientation::Landscape
                                                                               : TPrinterOrientation::Portrait;
    Duplex = printer.duplex() != QPrinter::DuplexNone;
    DuplexCode = Duplex ? 2 : 1;
    Collate = printer.collateCopies() ? 1 : 0;
    ColorOption = printer.colorMode() == QPrinter::Color ? 2 : 1;
    PrintToFile = !printer.outputFileName().isEmpty();
    return true;
}

} // namespace rep
