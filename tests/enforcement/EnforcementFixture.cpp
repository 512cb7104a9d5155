// The enforcement tests' fixture helpers.
#include "EnforcementFixture.h"

namespace enftest {

// Writes debt and debit lines into the scratch tables and reads back the workbook a report opened.
// The line helpers set only the columns they name and leave the table access to the base fixture,
// while the readers depend on the recorder having caught the opened file.
void EnforcementFixture::debtLine(qint64 idgos, const QString &village, const QString &rol, const Columns &values)
{
    Columns v = {{"SATUL", village}, {"ROL", rol}, {"TIP", "A"}, {"DINDATA", QDate(2022, 1, 1)}};
    // Caller values go in last, so a DINDATA given by a test replaces 01.01.2022.
    for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
    addDebt(idgos, QString(), v, Write::NamedOnly);
}

void EnforcementFixture::feeLine(qint64 idgos, const QString &group, int suma, int rest, int reduc)
{
    debtLine(idgos, "Vale", "", {{"GRUPA", group}, {"TIP", "M"}, {"SUMA", suma}, {"REST", rest}, {"REDUC", reduc}});
}

void EnforcementFixture::inYearDebit(qint64 idgos, const QString &group, const QString &categ, int sumac,
                                     const QDate &on)
{
    addDebit(idgos, group, {{"CATEG", categ}, {"DINDATA", on}, {"PENDATA", on}, {"SUMAINI", sumac}, {"SUMAC", sumac}},
             Write::NamedOnly);
}

SheetDump EnforcementFixture::produced()
{
    // An EXPECT does not stop the function, so the next line must still guard last() against an
    // empty list.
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
