// Qt PrintSupport behind the printer device.
#include "platform/print/PrinterAccess.h"
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <QCoreApplication>

namespace print {

namespace {
QString g_pdfOutput;

// Paper codes of the settings record and the page sizes Qt knows by id.
struct PaperId {
    int code;
    QPageSize::PageSizeId id;
};
// clang-format off
const PaperId kPapers[] = {
    {1, QPageSize::Letter}, {3, QPageSize::Tabloid}, {4, QPageSize::Ledger},
    {5, QPageSize::Legal}, {6, QPageSize::Statement}, {7, QPageSize::Executive},
    {8, QPageSize::A3}, {9, QPageSize::A4}, {11, QPageSize::A5}, {13, QPageSize::B5},
    {14, QPageSize::Folio}, {15, QPageSize::Quarto}, {19, QPageSize::Envelope9},
    {20, QPageSize::Comm10E}, {21, QPageSize::Envelope11}, {22, QPageSize::Envelope12},
    {23, QPageSize::Envelope14}, {27, QPageSize::DLE}, {28, QPageSize::C5E},
    {29, QPageSize::EnvelopeC3}, {30, QPageSize::EnvelopeC4}, {31, QPageSize::EnvelopeC6},
    {32, QPageSize::EnvelopeC65}, {33, QPageSize::EnvelopeB4}, {34, QPageSize::EnvelopeB5},
    {35, QPageSize::EnvelopeB6}, {36, QPageSize::EnvelopeItalian},
    {37, QPageSize::EnvelopeMonarch}, {38, QPageSize::EnvelopePersonal},
    {42, QPageSize::B4}, {43, QPageSize::Postcard}, {66, QPageSize::A2},
};
// clang-format on

int codeOf(QPageSize::PageSizeId id)
{
    for (const PaperId &p : kPapers)
        if (p.id == id) return p.code;
    return 256;
}
} // namespace

QStringList PrinterAccess::printerNames()
{
    if (!g_pdfOutput.isEmpty()) return {QStringLiteral("PDF")};
    return QPrinterInfo::availablePrinterNames();
}

QString PrinterAccess::defaultPrinterName()
{
    if (!g_pdfOutput.isEmpty()) return QStringLiteral("PDF");
    return QPrinterInfo::defaultPrinterName();
}

bool PrinterAccess::hasPrinters() { return !printerNames().isEmpty(); }
void PrinterAccess::setPdfOutput(const QString &path) { g_pdfOutput = path; }
QString PrinterAccess::pdfOutput() { return g_pdfOutput; }

PrintDevice::PrintDevice() { rebuild(); }

PrintDevice &PrintDevice::shared()
{
    static PrintDevice device;
    return device;
}
PrintDevice::~PrintDevice()
{
    if (m_painter) abortJob();
}

void PrintDevice::rebuild()
{
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!g_pdfOutput.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(g_pdfOutput);
        return;
    }
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (m_index >= 0 && m_index < names.size()) m_printer->setPrinterName(names[m_index]);
}

int PrintDevice::printerCount() const { return int(PrinterAccess::printerNames().size()); }

void PrintDevice::selectPrinter(int index)
{
    if (m_painter) abortJob();
    m_index = index;
    rebuild();
}

QString PrintDevice::printerName() const
{
    return g_pdfOutput.isEmpty() ? m_printer->printerName() : QStringLiteral("PDF");
}

void PrintDevice::readDeviceMode(DeviceMode &dm, DeviceCaps &caps) const
{
    const QPrinter &p = *m_printer;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLOR | DM_COLLATE
                  | DM_PRINTQUALITY;
    QPageLayout layout = p.pageLayout();
    dm.dmOrientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    dm.dmPaperSize = codeOf(layout.pageSize().id());
    QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    dm.dmPaperWidth = int(std::lround(mm.width() * 10));
    dm.dmPaperLength = int(std::lround(mm.height() * 10));
    dm.dmCopies = p.copyCount();
    dm.dmPrintQuality = p.resolution();
    dm.dmColor = p.colorMode() == QPrinter::Color ? 2 : 1;
    dm.dmCollate = p.collateCopies() ? 1 : 0;
    QPrinterInfo info(p);
    if (g_pdfOutput.isEmpty() && !info.isNull() && info.supportedDuplexModes().size() > 1) {
        dm.dmFields |= DM_DUPLEX;
        dm.dmDuplex = p.duplex() == QPrinter::DuplexNone ? 1 : p.duplex() == QPrinter::DuplexShortSide ? 3 : 2;
    }
    caps.dpiX = p.resolution();
    caps.dpiY = p.resolution();
    // Pages are printed full page, with the origin at the paper's corner.
    QRect full = layout.fullRectPixels(p.resolution());
    caps.physicalOffsetX = 0;
    caps.physicalOffsetY = 0;
    caps.physicalWidth = full.width();
    caps.physicalHeight = full.height();
    caps.paperCodes.clear();
    if (!g_pdfOutput.isEmpty() || info.isNull()) {
        for (const PaperId &pi : kPapers) caps.paperCodes.append(pi.code);
    } else {
        for (const QPageSize &s : info.supportedPageSizes()) {
            int c = codeOf(s.id());
            if (c != 256) caps.paperCodes.append(c);
        }
    }
}

void PrintDevice::applyDeviceMode(const DeviceMode &dm)
{
    QPrinter &p = *m_printer;
    QPageSize size;
    bool named = false;
    if (dm.dmFields & DM_PAPERSIZE)
        for (const PaperId &pi : kPapers)
            if (pi.code == dm.dmPaperSize) {
                size = QPageSize(pi.id);
                named = true;
            }
    if (!named && dm.dmPaperWidth > 0 && dm.dmPaperLength > 0)
        size = QPageSize(QSizeF(dm.dmPaperWidth / 10.0, dm.dmPaperLength / 10.0), QPageSize::Millimeter);
    if (size.isValid()) p.setPageSize(size);
    p.setPageOrientation(dm.dmOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    p.setPageMargins(QMarginsF(0, 0, 0, 0));
    p.setFullPage(true);
    if (dm.dmFields & DM_COPIES) p.setCopyCount(std::max(1, dm.dmCopies));
    if (dm.dmFields & DM_DUPLEX)
        p.setDuplex(dm.dmDuplex == 3   ? QPrinter::DuplexShortSide
                    : dm.dmDuplex == 2 ? QPrinter::DuplexLongSide
                                       : QPrinter::DuplexNone);
    if (dm.dmFields & DM_COLOR) p.setColorMode(dm.dmColor == 1 ? QPrinter::GrayScale : QPrinter::Color);
    if (dm.dmFields & DM_COLLATE) p.setCollateCopies(dm.dmCollate != 0);
}

void PrintDevice::setTitle(const QString &title) { m_printer->setDocName(title); }

QPainter &PrintDevice::beginJob()
{
    if (m_painter) return *m_painter;
    if (!PrinterAccess::hasPrinters())
        throw PrintError(QCoreApplication::translate("platform", "No printer is installed"));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get()))
        throw PrintError(
            QCoreApplication::translate("platform", "The printer %1 cannot start printing").arg(printerName()));
    m_painter = std::move(painter);
    return *m_painter;
}

void PrintDevice::newSheet()
{
    if (m_painter) m_printer->newPage();
}

void PrintDevice::endJob()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

void PrintDevice::abortJob()
{
    if (m_painter) {
        m_printer->abort();
        m_painter->end();
        m_painter.reset();
    }
}

int PrintDevice::dpiX() const { return m_printer->resolution(); }
int PrintDevice::dpiY() const { return m_printer->resolution(); }

} // namespace print
