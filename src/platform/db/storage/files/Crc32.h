// The CRC-32 of zlib (the polynomial of zip and PNG), the same values as
// zlib's crc32(), with long runs folded by carry-less multiplication where
// the processor has it: the journals checksum whole 32 KiB blocks.
#pragma once
#include <QtGlobal>

namespace db {

// As zlib's crc32(crc, data, size); crc 0 starts a new sum.
quint32 crc32(quint32 crc, const char *data, qsizetype size);

} // namespace db
