// What a report asks of the printer, stored with the report.
#pragma once
#include "reporting/page/PaperTable.h"
#include <QString>

namespace rep {

struct TRepPrinterSettings {
    int Copies = 1;
    bool Duplex = false;
    TPrinterOrientation Orientation = TPrinterOrientation::Portrait;
    TRepBin OutputBin = TRepBin::Auto;
    TRepPaperSize PaperSize = TRepPaperSize::Letter;
    int PrinterIndex = -1; // the default printer
    QString Title;
    int FirstPage = 0; // 0: from the start
    int LastPage = 0;  // 0: to the end
    bool UseStandardprinter = false;
    int ExtendedDuplex = 0;
    int MemoryLimit = 250000;
    int PrintQuality = 0;
    int Collate = 0;
    int ColorOption = 0;
    bool UseCustomBinCode = false;
    int CustomBinCode = 0;
    bool UseCustomPaperCode = false;
    int CustomPaperCode = 0;
    bool PrintMetaFile = false;
};

} // namespace rep
