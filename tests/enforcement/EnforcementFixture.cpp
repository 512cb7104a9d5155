// The enforcement tests' fixture helpers.
#include "EnforcementFixture.h"

namespace enftest {

void EnforcementFixture::debtLine(qint64 idgos, const QString &village, const QString &rol,
                                  const QMap<QString, db::Value> &values)
{
    QMap<QString, db::Value> v = {{"IDGOS", db::Value::fromNumber(double(idgos))}, {"SATUL", db::Value::fromText(village)},
                                  {"ROL", db::Value::fromText(rol)}, {"TIP", db::Value::fromText("A")},
                                  {"DINDATA", db::Value::fromDate(QDate(2022, 1, 1))}};
    for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
    insert("Datorii.dbf", v);
}

SheetDump EnforcementFixture::produced()
{
    EXPECT_EQ(opened.opened().size(), 1);
    if (opened.opened().isEmpty()) return {};
    return readWithXlrd(opened.opened().last());
}

QStringList EnforcementFixture::producedByLibreOffice()
{
    if (opened.opened().isEmpty()) return {};
    return readWithLibreOffice(opened.opened().last(), home.file("lo"));
}

} // namespace enftest
