// JPEG pictures decoded with libjpeg into an RGB image.
#pragma once
#include <QByteArray>
#include <QImage>
#include <stdexcept>

namespace canvas {

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JpegDecoder {
public:
    // The largest picture decoded. The frame header is checked against
    // these before anything is allocated: a few hundred bytes may claim
    // 65,500 x 65,500 pixels.
    static constexpr long long kMaxPixels = 50'000'000;
    static constexpr int kMaxSide = 16384;

    // Throws JpegError when the bytes are not a JPEG picture libjpeg reads,
    // when the picture is larger than the limits above, or when its image
    // cannot be allocated.
    static QImage decode(const QByteArray &bytes);
};

} // namespace canvas
