// JPEG bytes in the tests: a picture whose frame header claims another
// size, as a damaged or hostile file does.
#pragma once
#include <QByteArray>
#include <gtest/gtest.h>

namespace testsupport {

// The JPEG with the height and width of its frame header (SOF0 or SOF2)
// replaced; the data that follows is left as it was.
inline QByteArray withFrameSize(QByteArray jpeg, quint16 width, quint16 height)
{
    for (int i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar m = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

} // namespace testsupport
