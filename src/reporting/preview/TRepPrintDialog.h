// The print dialog of a report: printer, page range, copies and the
// driver's choices, over Qt's print dialog. Execute can be replaced for
// headless use.
#pragma once
#include "reporting/page/PaperTable.h"
#include <functional>

namespace rep {

enum TPrintDialogOption {
    poPrintToFile = 1,
    poPageNums = 2,
    poSelection = 4,
    poWarning = 8,
    poHelp = 16,
    poDisablePrintToFile = 32
};
enum class TPrintRange { prAllPages, prSelection, prPageNums };

class TRepPrintDialog {
public:
    int Collate = 0;
    int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
    int Options = 0;
    bool PrintToFile = false;
    TPrintRange PrintRange = TPrintRange::prAllPages;
    int PrintQuality = 0, ColorOption = 0, OutputBin = 0, PaperSize = 0;
    double Paperwidth = 0, Paperlength = 0;
    bool Duplex = false;
    int DuplexCode = 0;
    TPrinterOrientation Orientation = TPrinterOrientation::Portrait;
    int PrinterIndex = -1;

    int Copies() const { return m_copies; }
    void SetCopies(int c) { m_copies = c; }
    // The system dialog's flags for the current choices.
    unsigned Flags() const;
    bool Execute();

    // Replaces the dialog (tests); returns whether it was confirmed.
    static std::function<bool(TRepPrintDialog &)> &ExecuteHook();

private:
    int m_copies = 1;
};

} // namespace rep
