// Office Drawing (Escher) records: the 8-byte header, containers and atoms,
// read from the bytes the MSODRAWING and MSODRAWINGGROUP records carry and
// written back to the same bytes.
#pragma once
#include <QByteArray>
#include <memory>
#include <vector>

namespace xls {

namespace esc {
enum : quint16 {
    DggContainer = 0xF000,
    BStoreContainer = 0xF001,
    DgContainer = 0xF002,
    SpgrContainer = 0xF003,
    SpContainer = 0xF004,
    Dgg = 0xF006,
    BSE = 0xF007,
    Dg = 0xF008,
    Sp = 0xF00A,
    Opt = 0xF00B,
    ClientTextbox = 0xF00D,
    ClientAnchor = 0xF010,
    ClientData = 0xF011,
};
}

class TEscherRecord {
public:
    quint16 VerInst = 0; // low 4 bits version, high 12 bits instance
    quint16 Type = 0;
    QByteArray Data; // atoms only
    std::vector<std::unique_ptr<TEscherRecord>> Children;

    bool IsContainer() const { return (VerInst & 0xF) == 0xF; }
    int Instance() const { return VerInst >> 4; }
    quint32 DataSize() const;
    qint64 TotalSize() const { return 8 + qint64(DataSize()); }
    void SaveTo(QByteArray &out) const;
    // Records of the type anywhere below this one, in order.
    void FindAll(quint16 type, std::vector<const TEscherRecord *> &out) const;
    const TEscherRecord *FindChild(quint16 type) const;
};

// Parses consecutive records; "Error loading Escher record" when a length
// runs past the bytes.
std::vector<std::unique_ptr<TEscherRecord>> ParseEscher(const QByteArray &bytes);

} // namespace xls
