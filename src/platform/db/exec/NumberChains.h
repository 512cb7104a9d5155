// The hash of a join's build side on a number key: for each key the first
// and last row that hold it (the rows between are chained by the caller).
// Open addressing over one flat array, so that a probe costs one or two
// cache lines instead of a node walk.
#pragma once
#include <QtGlobal>
#include <cstring>
#include <vector>

namespace db::exec {

class NumberChains {
public:
    struct Chain {
        int first = -1;
        int last = -1;
    };

    // The chain of the key; a fresh one (first = -1) is made when missing.
    Chain &at(double key)
    {
        if ((m_used + 1) * 2 > m_entries.size()) grow();
        Entry *e = probe(key);
        if (e->chain.first < 0) {
            e->key = key;
            ++m_used;
        }
        return e->chain;
    }

    // The first row of the key, or -1.
    int first(double key) const
    {
        if (m_entries.empty()) return -1;
        return const_cast<NumberChains *>(this)->probe(key)->chain.first;
    }

private:
    struct Entry {
        double key = 0;
        Chain chain;
    };

    static size_t hashOf(double key)
    {
        quint64 bits;
        std::memcpy(&bits, &key, sizeof bits);
        bits ^= bits >> 29;
        bits *= 0xbf58476d1ce4e5b9ULL;
        bits ^= bits >> 32;
        return size_t(bits);
    }

    Entry *probe(double key)
    {
        const size_t mask = m_entries.size() - 1;
        for (size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
            Entry &e = m_entries[i];
            if (e.chain.first < 0 || e.key == key) return &e;
        }
    }

    void grow()
    {
        std::vector<Entry> old = std::move(m_entries);
        m_entries.assign(old.empty() ? 1024 : old.size() * 2, Entry());
        for (const Entry &e : old)
            if (e.chain.first >= 0) *probe(e.key) = e;
    }

    std::vector<Entry> m_entries;
    size_t m_used = 0;
};

} // namespace db::exec
