// The folded CRC-32 gives zlib's values: every length up to a few blocks
// of folding, long runs, any start in memory, any running sum.
#include "platform/db/storage/files/Crc32.h"
#include <QByteArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

quint32 zlibCrc(quint32 crc, const char *data, qsizetype size)
{
    return quint32(::crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(size)));
}

} // namespace

TEST(Crc32, GivesZlibsValues)
{
    QRandomGenerator random(46);
    QByteArray bytes(70000, '\0');
    for (char &c : bytes) c = char(random.bounded(256));
    // The check value of the polynomial.
    EXPECT_EQ(db::crc32(0, "123456789", 9), 0xCBF43926u);
    for (qsizetype size = 0; size <= 600; ++size)
        for (const qsizetype start : {0, 1, 7, 13}) {
            const quint32 seed = random.generate();
            ASSERT_EQ(db::crc32(seed, bytes.constData() + start, size), zlibCrc(seed, bytes.constData() + start, size))
                << "size " << size << " from " << start;
        }
    for (const qsizetype size : {4096, 32768, 32768 + 15, 65536 + 3, 69990}) {
        EXPECT_EQ(db::crc32(0, bytes.constData() + 3, size), zlibCrc(0, bytes.constData() + 3, size)) << size;
        // A sum carried over two pieces is the sum of the whole.
        EXPECT_EQ(db::crc32(db::crc32(0, bytes.constData(), 100), bytes.constData() + 100, size - 100),
                  zlibCrc(0, bytes.constData(), size));
    }
    const QByteArray same(40000, 'x');
    EXPECT_EQ(db::crc32(0, same.constData(), same.size()), zlibCrc(0, same.constData(), same.size()));
}
