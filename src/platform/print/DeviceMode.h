// The printer's settings record as the report engine reads and writes it:
// which settings the driver supports (fields mask) and their values, plus
// what the device reports of itself (resolution, printable offsets, paper
// codes it offers).
#pragma once
#include <QList>
#include <cstdint>

namespace print {

enum DeviceModeField : std::uint32_t {
    DM_ORIENTATION = 0x1,
    DM_PAPERSIZE = 0x2,
    DM_PAPERLENGTH = 0x4,
    DM_PAPERWIDTH = 0x8,
    DM_COPIES = 0x100,
    DM_DEFAULTSOURCE = 0x200,
    DM_PRINTQUALITY = 0x400,
    DM_COLOR = 0x800,
    DM_DUPLEX = 0x1000,
    DM_COLLATE = 0x8000,
};

struct DeviceMode {
    std::uint32_t dmFields = 0;
    int dmOrientation = 1; // 1 portrait, 2 landscape
    int dmPaperSize = 9;   // paper code; 256 custom
    int dmPaperLength = 0; // tenths of a millimetre
    int dmPaperWidth = 0;
    int dmCopies = 1;
    int dmDefaultSource = 7; // bin code
    int dmPrintQuality = 0;
    int dmColor = 0;
    int dmDuplex = 1; // 1 simplex, 2 vertical, 3 horizontal
    int dmCollate = 0;
};

struct DeviceCaps {
    int dpiX = 0, dpiY = 0;
    int physicalOffsetX = 0, physicalOffsetY = 0; // device pixels
    int physicalWidth = 0, physicalHeight = 0;    // device pixels
    QList<int> paperCodes;                        // paper codes the device offers
};

} // namespace print
