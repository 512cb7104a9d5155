// Splay-tree coding and decoding.
#include "reporting/page/TRepCompress.h"
#include "reporting/page/RepError.h"
#include <QCoreApplication>

namespace rep {

TRepCompress::TRepCompress() { BuildInitialTree(); }

void TRepCompress::BuildInitialTree()
{
    m_up[0] = 0;
    for (int i = 1; i <= 512; ++i) m_up[i] = std::uint8_t((i - 1) >> 1);
    for (int i = 0; i <= 255; ++i) {
        m_left[i] = std::uint16_t(2 * i + 1);
        m_right[i] = std::uint16_t(2 * i + 2);
    }
}

void TRepCompress::UpdateTree(int value)
{
    int a = value + 256;
    do {
        int c = m_up[a];
        if (c != 0) {
            int d = m_up[c];
            int b = m_left[d];
            if (b == c) {
                b = m_right[d];
                m_right[d] = std::uint16_t(a);
            } else {
                m_left[d] = std::uint16_t(a);
            }
            if (a == m_left[c]) m_left[c] = std::uint16_t(b);
            else m_right[c] = std::uint16_t(b);
            m_up[a] = std::uint8_t(d);
            m_up[b] = std::uint8_t(c);
            a = d;
        } else {
            a = c;
        }
    } while (a != 0);
}

void TRepCompress::EncodeByte(std::uint8_t value)
{
    bool bits[512];
    int n = 0;
    int a = value + 256;
    while (a != 0) {
        int parent = m_up[a];
        bits[n++] = m_right[parent] == a;
        a = parent;
    }
    while (n > 0) {
        if (bits[--n]) m_outByte |= std::uint8_t(1u << m_outBit);
        if (m_outBit == 7) {
            m_out.append(char(m_outByte));
            m_outBit = 0;
            m_outByte = 0;
        } else {
            ++m_outBit;
        }
    }
    UpdateTree(value);
}

void TRepCompress::Flush()
{
    if (m_outBit != 0) {
        m_out.append(char(m_outByte));
        m_outBit = 0;
        m_outByte = 0;
    }
}

void TRepCompress::SetInput(const char *data, qint64 size)
{
    m_in = data;
    m_inSize = size;
    m_inPos = 0;
    m_inBit = 7;
}

std::uint8_t TRepCompress::DecodeByte()
{
    int node = 0;
    while (node <= 255) {
        if (m_inBit == 7) {
            if (m_inPos >= m_inSize)
                throw ERepError(QCoreApplication::translate("reporting",
                                                            "The report file is damaged: a coded page ends too early"));
            m_inByte = std::uint8_t(m_in[m_inPos++]);
            m_inBit = 0;
        } else {
            ++m_inBit;
        }
        node = (m_inByte >> m_inBit) & 1 ? m_right[node] : m_left[node];
    }
    if (node > 511)
        throw ERepError(QCoreApplication::translate("reporting", "The report file is damaged: invalid page code"));
    int value = node - 256;
    UpdateTree(value);
    return std::uint8_t(value);
}

} // namespace rep
