// The LZW encoder: a string table found through a first-byte index of
// (code, length) pairs, longest match first.
#include "reporting/export/LzwEncoder.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace rep {

namespace {
struct TIdx {
    int code;
    int length;
};

class Lzw {
public:
    explicit Lzw(QByteArray &target) : m_target(target) {}

    void encode(const QByteArray &src)
    {
        const auto *in = reinterpret_cast<const unsigned char *>(src.constData());
        const qsizetype n = src.size();
        resetTable();
        qsizetype pos = 0;
        while (pos < n) {
            qsizetype ahead = std::min<qsizetype>(m_longest, n - pos);
            const unsigned char *look = in + pos;
            if (m_next > 4095) resetTable();
            else if (m_next > 258) m_table[m_next - 1].push_back(char(look[0]));
            // Longest entry first; the single byte always matches.
            const std::vector<TIdx> &list = m_first[look[0]];
            TIdx win{look[0], 1};
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->length > ahead) continue;
                const QByteArray &e = m_table[it->code];
                if (e.size() == it->length && std::memcmp(e.constData(), look, size_t(it->length)) == 0) {
                    win = *it;
                    break;
                }
            }
            pos += win.length;
            writeCode(win.code);
            addEntry(win, look[0]);
        }
        writeCode(257);
        if (m_bits > 0) m_out.push_back(char((m_acc << (8 - m_bits)) & 0xff));
        flush();
    }

private:
    void resetTable()
    {
        writeCode(256);
        m_width = 9;
        for (int b = 0; b < 256; ++b) {
            m_table[b] = QByteArray(1, char(b));
            m_first[b].assign(1, TIdx{b, 1});
        }
        for (int c = 256; c < 4096; ++c) m_table[c].clear();
        m_next = 258;
        m_longest = 1;
    }

    void addEntry(TIdx win, unsigned char first)
    {
        m_table[m_next] = m_table[win.code];
        std::vector<TIdx> &list = m_first[first];
        TIdx e{m_next, win.length + 1};
        auto at = std::upper_bound(list.begin(), list.end(), e,
                                   [](const TIdx &a, const TIdx &b) { return a.length < b.length; });
        list.insert(at, e);
        m_longest = std::max(m_longest, win.length + 1);
        ++m_next;
        if (m_next == 512 || m_next == 1024 || m_next == 2048) ++m_width;
    }

    void writeCode(int code)
    {
        m_acc = (m_acc << m_width) | unsigned(code);
        m_bits += m_width;
        while (m_bits >= 8) {
            m_out.push_back(char((m_acc >> (m_bits - 8)) & 0xff));
            m_bits -= 8;
        }
        m_acc &= (1u << m_bits) - 1;
        if (m_out.size() > 8186) flush();
    }

    void flush()
    {
        m_target.append(m_out);
        m_out.clear();
    }

    QByteArray &m_target;
    QByteArray m_out;
    QByteArray m_table[4096];
    std::vector<TIdx> m_first[256];
    int m_next = 258;
    int m_width = 9;
    int m_longest = 1;
    unsigned m_acc = 0;
    int m_bits = 0;
};
} // namespace

void LzwEncodeStream(const QByteArray &source, QByteArray &target)
{
    auto lzw = std::make_unique<Lzw>(target);
    lzw->encode(source);
}

} // namespace rep
