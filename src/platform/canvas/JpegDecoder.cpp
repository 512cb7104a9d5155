// libjpeg decoding with its errors turned into exceptions (through a jump
// out of the library's error handler, then a throw from plain code).
#include "platform/canvas/JpegDecoder.h"
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace canvas {

namespace {
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}

// Decoding in a function without objects that need destructors, because
// of the jump.
bool decodeInto(const QByteArray &bytes, QImage *out, char *message)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const unsigned long long pixels = 1ULL * cinfo.image_width * cinfo.image_height;
    if (cinfo.image_width > unsigned(JpegDecoder::kMaxSide) || cinfo.image_height > unsigned(JpegDecoder::kMaxSide)
        || pixels > static_cast<unsigned long long>(JpegDecoder::kMaxPixels)) {
        std::snprintf(message, JMSG_LENGTH_MAX,
                      "the picture of %u x %u pixels is too large (at most %d a side, %lld in all)", cinfo.image_width,
                      cinfo.image_height, JpegDecoder::kMaxSide, JpegDecoder::kMaxPixels);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    QImage &img = *out;
    img = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (img.isNull()) {
        std::snprintf(message, JMSG_LENGTH_MAX, "no memory for a picture of %u x %u pixels", cinfo.output_width,
                      cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The row buffer belongs to libjpeg's pool, so a jump out frees it.
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 cinfo.output_width * cinfo.output_components, 1);
    unsigned char *row = rows[0];
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char *rp = row;
        int y = int(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, &rp, 1);
        uchar *dst = img.scanLine(y);
        for (unsigned x = 0; x < cinfo.output_width; ++x) {
            if (cmyk) {
                // Adobe writes CMYK inverted.
                int c = row[x * 4], m = row[x * 4 + 1], yy = row[x * 4 + 2], k = row[x * 4 + 3];
                dst[x * 3] = uchar(c * k / 255);
                dst[x * 3 + 1] = uchar(m * k / 255);
                dst[x * 3 + 2] = uchar(yy * k / 255);
            } else {
                dst[x * 3] = row[x * 3];
                dst[x * 3 + 1] = row[x * 3 + 1];
                dst[x * 3 + 2] = row[x * 3 + 2];
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}
} // namespace

QImage JpegDecoder::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty()) throw JpegError("empty JPEG data");
    QImage img;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!decodeInto(bytes, &img, message)) throw JpegError(std::string("JPEG picture cannot be read: ") + message);
    return img;
}

} // namespace canvas
