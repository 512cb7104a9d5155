// Printers through Qt PrintSupport: the list of installed printers, one
// printer device that reads and takes settings and runs print jobs. Tests
// and PDF printing send the output to a PDF file instead of a printer.
#pragma once
#include "platform/print/PrinterDriver.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QPrinter;
class QPainter;

namespace print {

class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
private:
    QString m_message;
};

class PrinterAccess {
public:
    static QStringList printerNames();
    static QString defaultPrinterName();
    static bool hasPrinters();
    // While set, every printer device prints into this PDF file and counts
    // as an installed printer; an empty path ends it.
    static void setPdfOutput(const QString &path);
    static QString pdfOutput();
};

class PrintDevice : public PrinterDriver {
public:
    PrintDevice(); // on the default printer
    ~PrintDevice() override;
    // The one device shared by reports that use the standard printer.
    static PrintDevice &shared();

    int printerCount() const override;
    int printerIndex() const { return m_index; }
    void selectPrinter(int index); // -1: the default printer
    QString printerName() const;

    void readDeviceMode(DeviceMode &dm, DeviceCaps &caps) const override;
    void applyDeviceMode(const DeviceMode &dm) override;

    void setTitle(const QString &title);
    bool isJobOpen() const { return m_painter != nullptr; }
    // Begins a print job; PrintError when there is no printer or it refuses.
    QPainter &beginJob();
    QPainter *painter() const { return m_painter.get(); }
    void newSheet();
    void endJob();
    void abortJob();
    int dpiX() const;
    int dpiY() const;

private:
    void rebuild();
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_index = -1;
};

} // namespace print
