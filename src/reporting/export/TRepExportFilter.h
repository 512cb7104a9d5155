// The export filter base: what a report, its bands and its controls call
// while a run is exported to a file. Every operation does nothing here but
// keep the active flag; the PDF filter overrides what it needs.
#pragma once
#include "platform/canvas/CanvasTypes.h"
#include "reporting/controls/TRepFont.h"
#include <QObject>
#include <QString>

namespace rep {

class TRepPrinter;
class TRepPrintable;
class TRepBasePanel;
class TCustomReport;

// One printed text line as a filter receives it.
struct TRepTextItem {
    QString text;
    TRepFont font;
    QRgb color = 0xffffffff; // the control's background colour
    int alignment = 0;       // 0 left, 1 right, 2 centre
    double x = 0, y = 0;     // native units; x is the right edge or middle when aligned so
};

class TRepExportFilter {
public:
    explicit TRepExportFilter(const QString &fileName);
    virtual ~TRepExportFilter();

    virtual QString DescriptionText() const;
    virtual QString FileExtension() const;
    virtual QString DisplayName() const;
    virtual QString MakerText() const;
    virtual bool IsUnpaged() const;
    // Page width and length in native units, whole numbers.
    virtual void Start(int pageWidth, int pageLength, const canvas::Font &font);
    virtual void PageEnded();
    virtual void Finish();
    virtual void PageBegun();
    virtual void PutGraphic(TRepPrintable *control, double x, double y);
    virtual void BandPrinted(TRepBasePanel *band, double x, double y, double height);
    virtual void PutText(const TRepTextItem &item);

    bool Active() const { return m_active; }
    QString FileName() const { return m_fileName; }
    QObject *Owner() const { return m_owner; }
    void SetOwner(QObject *owner) { m_owner = owner; }
    TCustomReport *Report() const { return m_report; }
    void SetReport(TCustomReport *r) { m_report = r; }
    TRepPrinter *ReportPrinter() const { return m_printer; }
    void SetReportPrinter(TRepPrinter *p) { m_printer = p; }

private:
    TRepPrinter *m_printer = nullptr;
    TCustomReport *m_report = nullptr;
    bool m_active = false;
    QString m_fileName;
    QObject *m_owner = nullptr;
};

} // namespace rep
