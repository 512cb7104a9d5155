// What the expression evaluator reads of a dataset: its name, its fields
// by name, and the current record's values by field class. An adapter over
// the engine's datasets is below.
#pragma once
#include <QString>
#include <cstdint>

namespace db {
class TDataSet;
}

namespace rep {

enum class RepFieldKind { String, Integer, Float, Boolean, Date, Unknown };

class RepDataSource {
public:
    virtual ~RepDataSource() = default;
    virtual QString Name() const = 0;
    // Index of the field, by name without regard to case; -1 when none.
    virtual int FieldIndex(const QString &name) const = 0;
    virtual QString FieldName(int index) const = 0;
    virtual RepFieldKind FieldKind(int index) const = 0;
    virtual QString AsString(int index) const = 0; // also dates
    virtual std::int32_t AsInteger(int index) const = 0;
    virtual double AsFloat(int index) const = 0;
    virtual bool AsBoolean(int index) const = 0;
};

// An engine dataset under a name. Character fields are texts, N fields
// without decimals narrower than 10 digits integers, other N and F fields
// floats, D fields dates, L booleans; memo fields have no readable class.
class TDataSetSource : public RepDataSource {
public:
    TDataSetSource(db::TDataSet &dataSet, const QString &name) : m_ds(dataSet), m_name(name) {}
    QString Name() const override { return m_name; }
    int FieldIndex(const QString &name) const override;
    QString FieldName(int index) const override;
    RepFieldKind FieldKind(int index) const override;
    QString AsString(int index) const override;
    std::int32_t AsInteger(int index) const override;
    double AsFloat(int index) const override;
    bool AsBoolean(int index) const override;
private:
    db::TDataSet &m_ds;
    QString m_name;
};

} // namespace rep
