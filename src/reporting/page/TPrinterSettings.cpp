// Reading and writing the driver's settings record.
#include "reporting/page/TPrinterSettings.h"
#include <cmath>

namespace rep {

using namespace print;

TPrinterSettings::TPrinterSettings() = default;

void TPrinterSettings::AttachDevice(PrinterDriver *device)
{
    m_device = device;
    if (m_device && m_device->printerCount() > 0) ReadFromDriver();
}

bool TPrinterSettings::DriverSupports(std::uint32_t mask) const
{
    return m_device && m_hasDevMode && (m_devMode.dmFields & mask) == mask;
}

void TPrinterSettings::ReadFromDriver()
{
    if (!m_device) return;
    DeviceMode dm;
    DeviceCaps caps;
    m_device->readDeviceMode(dm, caps);
    m_devMode = dm;
    m_hasDevMode = true;
    bool cancel = false;
    if (OnGetPrinterSettings) OnGetPrinterSettings(this, cancel, &m_devMode);
    if (cancel) return;
    const DeviceMode &d = m_devMode;
    m_dpiX = caps.dpiX;
    m_dpiY = caps.dpiY;
    m_copies = DriverSupports(DM_COPIES) ? d.dmCopies : 1;
    m_outputBin = TRepBin::First;
    if (DriverSupports(DM_DEFAULTSOURCE)) m_outputBin = PaperTable::fromBinCode(d.dmDefaultSource);
    if (DriverSupports(DM_DUPLEX)) {
        m_duplex = d.dmDuplex != 1;
        ExtendedDuplex = d.dmDuplex;
    }
    m_leftOffset = m_dpiX > 0 ? int(std::lround(double(caps.physicalOffsetX) / m_dpiX * 254)) : 0;
    m_topOffset = m_dpiY > 0 ? int(std::lround(double(caps.physicalOffsetY) / m_dpiY * 254)) : 0;
    m_paperSize = TRepPaperSize::Default;
    if (DriverSupports(DM_PAPERSIZE)) m_paperSize = PaperTable::fromPaperCode(d.dmPaperSize);
    m_customWidth = m_dpiX > 0 ? int(std::lround(double(caps.physicalWidth) / m_dpiX * 254)) : 0;
    m_customLength = m_dpiY > 0 ? int(std::lround(double(caps.physicalHeight) / m_dpiY * 254)) : 0;
    for (bool &s : m_supported) s = false;
    for (int code : caps.paperCodes) {
        for (int i = 1; i < kPaperSizeCount; ++i)
            if (PaperTable::paperCode(TRepPaperSize(i)) == code) m_supported[i] = true;
    }
    m_supported[int(TRepPaperSize::Custom)] = true;
    PrintQuality = d.dmPrintQuality;
    Collate = d.dmCollate;
    ColorOption = d.dmColor;
}

void TPrinterSettings::WriteToDriver()
{
    if (!m_device) return;
    DeviceMode dm;
    DeviceCaps caps;
    m_device->readDeviceMode(dm, caps);
    m_hasDevMode = true;
    std::uint32_t supported = dm.dmFields;
    dm.dmFields |= DM_PAPERLENGTH;
    dm.dmPaperLength = GetPaperLength();
    dm.dmFields |= DM_PAPERWIDTH;
    dm.dmPaperWidth = GetPaperWidth();
    if ((supported & DM_PAPERSIZE) && m_paperSize != TRepPaperSize::Default) {
        dm.dmFields |= DM_PAPERSIZE;
        dm.dmPaperSize = UseCustomPaperCode ? CustomPaperCode : PaperTable::paperCode(m_paperSize);
    }
    dm.dmFields |= DM_COPIES;
    dm.dmCopies = m_copies;
    if (supported & DM_DUPLEX) {
        dm.dmFields |= DM_DUPLEX;
        dm.dmDuplex = ExtendedDuplex != 0 ? ExtendedDuplex : m_duplex ? 3 : 1;
    }
    dm.dmFields |= DM_DEFAULTSOURCE;
    dm.dmDefaultSource = UseCustomBinCode ? CustomBinCode : PaperTable::binCode(m_outputBin);
    dm.dmFields |= DM_ORIENTATION;
    dm.dmOrientation = m_orientation == TPrinterOrientation::Landscape ? 2 : 1;
    if (supported & DM_COLLATE) dm.dmCollate = Collate;
    if (supported & DM_PRINTQUALITY) dm.dmPrintQuality = PrintQuality;
    if (supported & DM_COLOR) dm.dmColor = ColorOption;
    bool cancel = false;
    if (OnApplyPrinterSettings) OnApplyPrinterSettings(this, cancel, &dm);
    m_devMode = dm;
    if (!cancel) m_device->applyDeviceMode(dm);
}

bool TPrinterSettings::SetOrientation(TPrinterOrientation o)
{
    m_orientation = o;
    return DriverSupports(DM_ORIENTATION);
}

bool TPrinterSettings::SetOutputBin(TRepBin b)
{
    m_outputBin = b;
    return DriverSupports(DM_DEFAULTSOURCE);
}

bool TPrinterSettings::SetCopies(int copies)
{
    m_copies = copies;
    return DriverSupports(DM_COPIES);
}

bool TPrinterSettings::SetDuplex(bool duplex)
{
    m_duplex = duplex;
    return DriverSupports(DM_DUPLEX);
}

bool TPrinterSettings::SetPaperSize(TRepPaperSize p)
{
    if (p == TRepPaperSize::Default) {
        m_paperSize = p;
        return false;
    }
    int i = int(p);
    if (i > 0 && i < kPaperSizeCount && m_supported[i]) {
        m_paperSize = p;
        return true;
    }
    return false;
}

int TPrinterSettings::GetPaperWidth() const
{
    if (m_paperSize == TRepPaperSize::Default || m_paperSize == TRepPaperSize::Custom) return m_customWidth;
    return int(std::lround(PaperTable::size(m_paperSize).width * 10));
}

int TPrinterSettings::GetPaperLength() const
{
    if (m_paperSize == TRepPaperSize::Default || m_paperSize == TRepPaperSize::Custom) return m_customLength;
    return int(std::lround(PaperTable::size(m_paperSize).length * 10));
}

} // namespace rep
