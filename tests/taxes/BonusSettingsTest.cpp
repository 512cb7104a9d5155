// The bonus switches come through one typed view, and nothing outside the
// administration window and that view reads their controls by name.
#include "core/AdminSettings.h"
#include "support/TestSupport.h"
#include "taxes/TariffsFromSettings.h"
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

TEST(BonusSettings, ReadThroughTheTypedView)
{
    core::AdminSettings s;
    s.setChecked(QStringLiteral("BonifPJ"), true);
    s.setChecked(QStringLiteral("Bonificatie50"), false);
    s.setText(QStringLiteral("ERED"), QStringLiteral("7"));
    const taxes::BonusSettings b = taxes::BonusSettingsFromSettings(s);
    EXPECT_TRUE(b.companies);
    EXPECT_FALSE(b.under50);
    EXPECT_EQ(b.percent, Currency::fromLei(7));
}

TEST(BonusSettings, NoOtherReaderByControlName)
{
    const QString src = testsupport::sourcePath(QStringLiteral("src"));
    // The controls are defined in AdminSettings and read in the one view.
    const QStringList allowed = {QStringLiteral("core/AdminSettings.cpp"),
                                 QStringLiteral("taxes/TariffsFromSettings.cpp")};
    QStringList offenders;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(src.size() + 1);
        if (rel.startsWith(QStringLiteral("app/")) || allowed.contains(rel)) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = f.readAll();
        for (const char *name : {"\"BonifPJ\"", "\"Bonificatie50\"", "\"ERED\""})
            if (text.contains(name)) offenders << rel + QStringLiteral(": ") + QLatin1String(name);
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QStringLiteral("\n")).toStdString();
}
