// The settings of one report printer: read from the printer driver's
// settings record (capabilities and current values), kept as the report
// printer sets them, written back into the driver before printing.
#pragma once
#include "platform/print/PrinterDriver.h"
#include "reporting/page/PaperTable.h"
#include <functional>

namespace rep {

class TPrinterSettings;
// Sender, Cancel (set to true to skip the step), the settings record.
using TRepPrinterEvent = std::function<void(TPrinterSettings *, bool &, print::DeviceMode *)>;

class TPrinterSettings {
public:
    TPrinterSettings();

    void AttachDevice(print::PrinterDriver *device);
    print::PrinterDriver *Device() const { return m_device; }
    void ReadFromDriver();
    void WriteToDriver();
    bool DriverSupports(std::uint32_t mask) const;
    // The record as last read or written (for inspection).
    const print::DeviceMode &DevMode() const { return m_devMode; }

    TPrinterOrientation GetOrientation() const { return m_orientation; }
    bool SetOrientation(TPrinterOrientation o);
    TRepBin GetOutputBin() const { return m_outputBin; }
    bool SetOutputBin(TRepBin b);
    TRepPaperSize GetPaperSize() const { return m_paperSize; }
    bool SetPaperSize(TRepPaperSize p);
    bool IsPaperSupported(TRepPaperSize p) const { return m_supported[int(p)]; }
    int GetPaperWidth() const; // tenths of a millimetre, not turned
    int GetPaperLength() const;
    void SetPaperWidth(int w) { m_customWidth = w; }
    void SetPaperLength(int l) { m_customLength = l; }
    int GetPixelsPerInchX() const { return m_dpiX; }
    int GetPixelsPerInchY() const { return m_dpiY; }
    int GetTopOffset() const { return m_topOffset; }
    int GetLeftOffset() const { return m_leftOffset; }

    int GetCopies() const { return m_copies; }
    bool SetCopies(int copies);
    bool GetDuplex() const { return m_duplex; }
    bool SetDuplex(bool duplex);

    bool UseStandardPrinter = false;
    int MemoryLimit = 250000;
    int ExtendedDuplex = 0;
    int PrintQuality = 0;
    int Collate = 0;
    int ColorOption = 0;
    bool PrintMetaFile = false;
    bool UseCustomBinCode = false;
    int CustomBinCode = 0;
    bool UseCustomPaperCode = false;
    int CustomPaperCode = 0;
    TRepPrinterEvent OnGetPrinterSettings;
    TRepPrinterEvent OnApplyPrinterSettings;

private:
    print::PrinterDriver *m_device = nullptr;
    print::DeviceMode m_devMode;
    bool m_hasDevMode = false;
    TPrinterOrientation m_orientation = TPrinterOrientation::Portrait;
    TRepBin m_outputBin = TRepBin::First;
    TRepPaperSize m_paperSize = TRepPaperSize::A4;
    int m_customWidth = 0, m_customLength = 0;
    int m_dpiX = 0, m_dpiY = 0;
    int m_topOffset = 0, m_leftOffset = 0;
    int m_copies = 0;
    bool m_duplex = false;
    bool m_supported[kPaperSizeCount] = {};
};

} // namespace rep
