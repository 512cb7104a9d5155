// The page list: recorded pages appended to a page stream as linked
// records behind a 128-byte header, read back by number, saved as and
// loaded from a report file (.RPF). One lock makes each page operation
// indivisible; it is taken before the stream's own lock.
//
// Report file: header (u16 version 3, u16 40, 4 reserved, i32 page count,
// 4 reserved, f64 creation time in days since 30.12.1899, 1 reserved,
// u8 coded flag, 102 reserved), then per page: i32 page number, i32 offset
// of the next record, page data, i32 offset of this record. Page data is a
// canvas page, or when coded an i32 byte count and the splay-tree code.
#pragma once
#include "platform/canvas/CanvasPage.h"
#include "reporting/page/TRepOutline.h"
#include "reporting/page/TRepStream.h"
#include <QRecursiveMutex>
#include <atomic>
#include <memory>

namespace rep {

class TRepPageList {
public:
    TRepPageList();
    ~TRepPageList();

    void SetStream(std::unique_ptr<TRepStream> stream);
    std::unique_ptr<TRepStream> DetachStream();
    TRepStream *Stream() const { return m_stream.get(); }

    void AppendPage(const canvas::Page &page);
    void AppendPageBytes(const QByteArray &pageBytes);
    // Page 1..PageCount; null for a number outside. ERepError when the
    // stream is damaged.
    std::unique_ptr<canvas::Page> GetPage(int pageNumber);
    QByteArray GetPageBytes(int pageNumber);
    void Finish();
    void Reset();
    // Writes the pages as a report file, whole; throws ERepError naming the
    // file and the reason when it cannot.
    void SaveAs(const QString &fileName);
    void LoadFromFile(const QString &fileName);

    int PageCount() const { return m_pageCount; }
    bool Compression() const { return m_compression; }
    void SetCompression(bool coded) { m_compression = coded; }
    TRepOutline &Outline() { return m_outline; }
    QRecursiveMutex &Lock() { return m_lock; }

private:
    struct Record {
        qint64 start = 0;
        qint64 next = 0;
        int page = 0;
    };
    void writeHeader();
    Record readRecordAt(qint64 offset);
    qint64 SeekToPage(int n);
    qint32 readI32At(qint64 offset);

    std::atomic<int> m_pageCount{0}; // read by the preview without the lock
    bool m_compression = false;
    std::unique_ptr<TRepStream> m_stream;
    TRepOutline m_outline;
    qint64 m_position = 0; // where the next read starts: a record or the end
    int m_headerSize = 128;
    QRecursiveMutex m_lock;
};

} // namespace rep
