// The shape of every row of data/records: a struct that names its table
// file (Table) and says whether it holds every column (WholeRow), and one
// function columns(row, visit) that names each column beside its member,
// once. Reading, writing, comparing and the table test all walk it.
//
// A visit is called as visit("COLUMN", member) for a member of type
// QString, QDate, qint64, int, long double, Currency or
// std::optional<qint64> (a number that may be NULL), and as
// visit.spread("FIRST", "SECOND", text) for a text kept in two columns of
// one width, the first filled before the second.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <concepts>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace records {

// columns(row, visit) takes its row const or not: Row is the row's type.
template <class Row, class T>
concept RowOf = std::same_as<std::remove_const_t<Row>, T>;

namespace detail {
struct Names {
    QStringList out;
    template <class T>
    void operator()(const char *c, const T &)
    {
        out << QLatin1String(c);
    }
    void spread(const char *a, const char *b, const QString &) { out << QLatin1String(a) << QLatin1String(b); }
};
} // namespace detail

// The columns a row type names, in its order (a SELECT list).
template <class Row>
QStringList columnNames()
{
    const Row r;
    detail::Names names;
    columns(r, names);
    return names.out;
}

// Some of a row's columns, by name, checked against the row once: the
// columns one write changes, and the comparison of two rows on them.
template <class Row>
class ColumnSet {
public:
    ColumnSet(std::initializer_list<const char *> names)
    {
        Row probe;
        Mark mark{*this};
        columns(probe, mark);
        if (m_all.size() > MaxColumns) throw std::logic_error("a row of more columns than a column set holds");
        for (const char *n : names) {
            int at = -1;
            for (int i = 0; i < int(m_all.size()); ++i)
                if (std::strcmp(m_all[size_t(i)], n) == 0) at = i;
            if (at < 0) throw std::logic_error(std::string("not a column of the row: ") + n);
            m_in[size_t(at)] = true;
            m_names << QLatin1String(n);
        }
    }

    const QStringList &names() const { return m_names; }
    bool contains(int position) const { return m_in[size_t(position)]; }
    // Whether each of the row's columns, by position, is in the set.
    const std::vector<bool> &members() const { return m_in; }

    // Whether the two rows hold equal values in these columns.
    bool same(const Row &a, const Row &b) const
    {
        Addresses of;
        columns(b, of);
        Compare cmp{*this, of};
        columns(a, cmp);
        return cmp.equal;
    }

private:
    static constexpr size_t MaxColumns = 64;
    struct Mark {
        ColumnSet &set;
        template <class T>
        void operator()(const char *c, const T &)
        {
            add(c);
        }
        void spread(const char *c, const char *, const QString &) { add(c); }
        void add(const char *c)
        {
            set.m_all.push_back(c);
            set.m_in.push_back(false);
        }
    };
    struct Addresses {
        std::array<const void *, MaxColumns> at{};
        size_t n = 0;
        template <class T>
        void operator()(const char *, const T &m)
        {
            at[n++] = &m;
        }
        void spread(const char *, const char *, const QString &m) { at[n++] = &m; }
    };
    struct Compare {
        const ColumnSet &set;
        const Addresses &other;
        size_t i = 0;
        bool equal = true;
        // Both rows are walked by the same function: the member at a
        // position has the same type in both.
        template <class T>
        void operator()(const char *, const T &m)
        {
            if (set.m_in[i] && !(m == *static_cast<const T *>(other.at[i]))) equal = false;
            ++i;
        }
        void spread(const char *c, const char *, const QString &m) { (*this)(c, m); }
    };
    std::vector<const char *> m_all;
    std::vector<bool> m_in;
    QStringList m_names;
};

} // namespace records
