// The base of every printable control (labels, memos, data texts,
// expressions, system data, shapes, pictures): enabled flag, frame, size
// in native units, alignment in its band, preparing for a run and printing
// at a band's origin.
#pragma once
#include "reporting/controls/TRepFrame.h"
#include "reporting/layout/RepUnits.h"

namespace rep {

class TRepPrinter;
class TCustomReport;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// Where a control sits: a band (with its width) or the report itself.
class TRepPrintableParent {
public:
    virtual ~TRepPrintableParent() = default;
    virtual bool IsBand() const = 0;
    virtual long double BandWidth() const = 0;         // native units
    virtual bool CanvasOutput() const { return true; } // false while exporting unpaged
};

class TRepPrintable {
public:
    TRepPrintable();
    virtual ~TRepPrintable() = default;

    bool Enabled = true;
    bool Visible = true;
    bool Transparent = false;
    QRgb Color = 0xffffffff;
    TRepFrame Frame;
    TRepPrintableSize Size;

    TAlignment Alignment() const { return m_alignment; }
    virtual void SetAlignment(TAlignment a);
    bool AlignToBand() const { return m_alignToBand; }
    void SetAlignToBand(bool on);

    void SetParent(TRepPrintableParent *parent) { m_parent = parent; }
    TRepPrintableParent *Parent() const { return m_parent; }
    QString Name;
    // The report the control prints in (set when it is placed).
    void SetReport(TCustomReport *r) { m_report = r; }
    TCustomReport *Report() const { return m_report; }
    // Position and size in native units (tenths of a millimetre).
    void SetBounds(long double left, long double top, long double width, long double height);
    long double Left() const { return Size.Values()[TRepPrintableSize::Left]; }
    long double Top() const { return Size.Values()[TRepPrintableSize::Top]; }
    long double Width() const { return Size.Values()[TRepPrintableSize::Width]; }
    long double Height() const { return Size.Values()[TRepPrintableSize::Height]; }
    void SetWidth(long double w);
    void SetHeight(long double h);
    void SetLeft(long double l);
    // Width and height in screen pixels at the control's zoom.
    int PixelWidth() const;
    int PixelHeight() const;
    int ZoomPercent() const { return Size.Zoom(); }

    virtual bool IsActive() const { return Enabled || !Visible; }
    virtual void AlignInBand();
    virtual void PreparePrint(TRepPrinter *printer);
    virtual void UnpreparePrint();
    // Prints the control with the band's origin at (x, y), native units.
    virtual void PrintAt(long double x, long double y);
    // Code 2 aligns the control again; descendants answer others.
    virtual void HandleReportNotice(void *sender, int code);
    // Height the control needs for its content (0: its own height).
    virtual long double NeededHeight() const { return 0; }

    bool Printing() const { return m_printing; }
    bool Finished() const { return m_finished; }
    TRepPrinter *Printer() const { return m_printer; }

protected:
    // The control's device rectangle for a band origin.
    QRect DeviceRect(long double x, long double y) const;
    bool m_finished = true;
    // The frame handed to an export filter as shapes.
    void ExportFrame(const QRect &deviceRect);

private:
    TAlignment m_alignment = TAlignment::taLeftJustify;
    bool m_alignToBand = false;
    bool m_aligning = false;
    bool m_printing = false;
    TRepPrinter *m_printer = nullptr;
    TRepPrintableParent *m_parent = nullptr;
    TCustomReport *m_report = nullptr;
};

} // namespace rep
