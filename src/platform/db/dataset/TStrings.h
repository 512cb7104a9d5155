// The line list of a query's SQL text: Add, Clear, a line replaced by
// index; every change tells the owner (which closes the query).
#pragma once
#include <QStringList>
#include <functional>

namespace db {

class TStrings {
public:
    void Add(const QString &line)
    {
        m_lines.append(line);
        changed();
    }
    void Clear()
    {
        m_lines.clear();
        changed();
    }
    void Insert(int index, const QString &line)
    {
        m_lines.insert(index, line);
        changed();
    }
    void Delete(int index)
    {
        m_lines.removeAt(index);
        changed();
    }
    int Count() const { return int(m_lines.size()); }
    QString operator[](int index) const { return m_lines.value(index); }
    // Replaces line `index`; one past the end appends.
    void Set(int index, const QString &line)
    {
        if (index == m_lines.size()) m_lines.append(line);
        else m_lines[index] = line;
        changed();
    }
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }
    void SetText(const QString &text)
    {
        m_lines = text.split(QLatin1Char('\n'));
        changed();
    }
    const QStringList &lines() const { return m_lines; }

    std::function<void()> onChange;

private:
    void changed()
    {
        if (onChange) onChange();
    }
    QStringList m_lines;
};

} // namespace db
