// The sheet sections: a worksheet taken apart into cells, rows, columns,
// ranges, hyperlinks, comments, page breaks and its drawing; a chart sheet
// and any other sheet kind kept as their records.
#pragma once
#include "spreadsheet/book/Sections.h"
#include "spreadsheet/drawing/DrawingRecords.h"
#include "spreadsheet/sheet/Cells.h"
#include "spreadsheet/sheet/ColInfo.h"
#include "spreadsheet/sheet/HyperLinks.h"
#include "spreadsheet/sheet/Notes.h"
#include "spreadsheet/sheet/PageBreaks.h"
#include "spreadsheet/sheet/Ranges.h"

namespace xls {

class TWorkbookGlobals;

class TSheet : public TBaseSection {
public:
    explicit TSheet(TWorkbookGlobals *globals) : m_globals(globals) {}
    TSheet(const TSheet &other);
    void Clear() override;
    qint64 TotalSize() const override;
    bool GetSelected() const;
    void SetSelected(bool on);
    QString GetCodeName() const;
    void ClearCodeName() { m_codeName.reset(); }
    void SetCodeName(const QString &name);
    QByteArray OriginalDimensions;
protected:
    virtual TWindow2Record *window2() const = 0;
    void saveTail(TStreamWriter &s) const;
    TWorkbookGlobals *m_globals;
    RecordPtr m_codeName;
};

class TWorkSheet : public TSheet {
public:
    TWorkSheet(TWorkbookGlobals *globals);
    TWorkSheet(const TWorkSheet &other);
    TBaseSection *DoClone() const override { return new TWorkSheet(*this); }
    void Clear() override;
    qint64 TotalSize() const override;
    void LoadFromStream(TStreamReader &s, std::unique_ptr<TBOFRecord> bof, TSST *sst) override;
    void SaveToStream(TStreamWriter &s) const override;
    // The sheet limited to the 0-based block, without its drawing.
    qint64 TotalRangeSize(const TCellBlock &b) const;
    void SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const;

    TCells Cells;
    TColInfoList ColInfo;
    TRangeList Ranges;
    THLinkList HyperLinks;
    TNoteList Notes;
    TPageBreakList HPageBreaks{true};
    TPageBreakList VPageBreaks{false};
    TDrawing Drawing;

    // Row and column edits of this sheet, prepared so that a failing check
    // changes nothing (shift: the formulas' view of the change).
    TApply PrepareInsertAndCopyRows(int first, int last, int dest, int count, bool onlyFormulas,
                                    const TRowColShift &shift, const QList<int> &skipCols = {});
    TApply PrepareInsertAndCopyCols(int first, int last, int dest, int count, bool onlyFormulas,
                                    const TRowColShift &shift);
    TApply PrepareDeleteRows(int row, int count, const TRowColShift &shift);
    TApply PrepareDeleteCols(int col, int count, const TRowColShift &shift);
    // The first record of the kind among the sheet's settings, or none.
    TBaseRecord *FindRecord(quint16 id) const;
    TBaseRecordList HeadRecords;
    TBaseRecordList TailRecords;
    int DefaultRowHeight = 255;
    int DefaultColWidth = 2930;
protected:
    TWindow2Record *window2() const override;
private:
    void copyNotes(int first, int last, int dest, int count, bool cols);
};

class TWbChart : public TSheet {
public:
    using TSheet::TSheet;
    TWbChart(const TWbChart &other);
    TBaseSection *DoClone() const override { return new TWbChart(*this); }
    void Clear() override;
    qint64 TotalSize() const override;
    void LoadFromStream(TStreamReader &s, std::unique_ptr<TBOFRecord> bof, TSST *sst) override;
    void SaveToStream(TStreamWriter &s) const override;
    TBaseRecordList Records;
protected:
    TWindow2Record *window2() const override;
};

class TWbUnsupportedSheet : public TWbChart {
public:
    using TWbChart::TWbChart;
    TBaseSection *DoClone() const override { return new TWbUnsupportedSheet(*this); }
    void LoadFromStream(TStreamReader &s, std::unique_ptr<TBOFRecord> bof, TSST *sst) override;
};

} // namespace xls
