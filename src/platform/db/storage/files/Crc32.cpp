// CRC-32 by folding 64 bytes at a time with PCLMULQDQ (the reflected
// polynomial 0xEDB88320 and its folding constants), the rest by zlib.
#include "platform/db/storage/files/Crc32.h"
#include <zlib.h>
#include <immintrin.h>

namespace db {
namespace {

#define BIRLOVA_FOLDS __attribute__((target("pclmul,sse4.1")))

BIRLOVA_FOLDS inline __m128i load(const unsigned char *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

// x folded forward over 128 bits by the constants k, onto the next 16 bytes.
BIRLOVA_FOLDS inline __m128i foldInto(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// The running remainder (not inverted) of the bytes, size a multiple of 16
// and at least 64.
BIRLOVA_FOLDS quint32 fold(quint32 crc, const unsigned char *p, qsizetype size)
{
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i poly = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; p += 64, size -= 64) {
        x1 = foldInto(x1, k1k2, load(p));
        x2 = foldInto(x2, k1k2, load(p + 16));
        x3 = foldInto(x3, k1k2, load(p + 32));
        x4 = foldInto(x4, k1k2, load(p + 48));
    }
    x1 = foldInto(x1, k3k4, x2);
    x1 = foldInto(x1, k3k4, x3);
    x1 = foldInto(x1, k3k4, x4);
    for (; size >= 16; p += 16, size -= 16) x1 = foldInto(x1, k3k4, load(p));

    // 128 bits to 64, then to 32, then the Barrett reduction.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(k3k4, x1, 0x01), _mm_srli_si128(x1, 8));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00), _mm_srli_si128(x1, 4));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    return quint32(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool canFold()
{
    static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return yes;
}

quint32 zlibCrc(quint32 crc, const unsigned char *p, qsizetype size)
{
    while (size > 0) {
        const uInt n = uInt(qMin<qsizetype>(size, 1 << 30));
        crc = quint32(::crc32(crc, p, n));
        p += n;
        size -= n;
    }
    return crc;
}

} // namespace

quint32 crc32(quint32 crc, const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    if (size < 64 || !canFold()) return zlibCrc(crc, p, size);
    const qsizetype bulk = size & ~qsizetype(15);
    return zlibCrc(~fold(~crc, p, bulk), p + bulk, size - bulk);
}

} // namespace db
