// Small records the sections read or change a few fields of: BOF, the
// sheet directory entry, the workbook and sheet windows, the code name.
#pragma once
#include "spreadsheet/records/BaseRecord.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <QString>

namespace xls {

class TBOFRecord : public TBaseRecord {
public:
    // Only BIFF8 (version 0x0600) is accepted.
    TBOFRecord(quint16 id, QByteArray data);
    XLS_RECORD_CLONE(TBOFRecord)
    enum { Globals = 0x0005, Worksheet = 0x0010, Chart = 0x0020 };
    int GetBOFType() const { return GetWord(Data, 2); }
};

class TBoundSheetRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TBoundSheetRecord)
    static std::unique_ptr<TBoundSheetRecord> CreateFromName(quint16 options, const QString &name);
    QString GetSheetName() const;
    int GetOptionFlags() const { return GetWord(Data, 4); }
    void SetStreamPosition(quint32 pos) { SetCardinal(Data, 0, pos); }
    // 0 visible, 1 hidden, 2 very hidden.
    int GetVisibility() const
    {
        const int v = GetOptionFlags() & 3;
        return v == 3 ? 0 : v;
    }
};

class TWindow1Record : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TWindow1Record)
    int GetActiveSheet() const { return GetWord(Data, 10); }
    void SetActiveSheet(int sheet)
    {
        SetWord(Data, 10, quint32(sheet));
        SetWord(Data, 12, 0);
        SetWord(Data, 14, 1);
    }
    void SetFirstSheetVisible(int sheet) { SetWord(Data, 12, quint32(sheet)); }
};

class TWindow2Record : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    // A copied sheet is never selected.
    TWindow2Record(const TWindow2Record &other) : TBaseRecord(other) { SetSelected(false); }
    XLS_RECORD_CLONE(TWindow2Record)
    bool IsSelected() const { return GetWord(Data, 0) & 0x0200; }
    void SetSelected(bool on)
    {
        const quint32 w = GetWord(Data, 0);
        SetWord(Data, 0, on ? (w | 0x0600) : (w & ~0x0600u));
    }
};

class TCodeNameRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TCodeNameRecord)
    QString GetCodeName() const;
};

// OBJ: the first sub-record's kind and the object type (5 chart, 8 picture,
// 0x19 comment) are read when it is made.
class TObjRecord : public TBaseRecord {
public:
    TObjRecord(quint16 id, QByteArray data);
    XLS_RECORD_CLONE(TObjRecord)
    int ObjType() const { return m_objType; }
private:
    int m_objType = -1;
};

} // namespace xls
