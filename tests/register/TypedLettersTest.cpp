// Typed S and T with comma below against the cedilla forms the tables keep:
// login, the register's name search, a locality and a user's counters find
// the same thing with either spelling.
#include "RegisterFixture.h"
#include "core/AdminUsers.h"
#include "core/Localities.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/UserFile.h"
#include "register/nomenclators/NomenclatorChecks.h"
#include "register/taxpayers/RegisterList.h"
#include <QFile>

using namespace reg;

namespace {

class TypedLetters : public regtest::RegisterFixture {};

// The comma-below and the cedilla spelling of the same words.
const QString CommaName = QStringLiteral("\u021aĂRANU \u0218TEFAN");     // ȚĂRANU ȘTEFAN
const QString CedillaName = QStringLiteral("\u0162ĂRANU \u015ETEFAN");   // ŢĂRANU ŞTEFAN
const QString CommaPlace = QStringLiteral("\u021aig\u0103ne\u0219ti");   // Țigănești
const QString CedillaPlace = QStringLiteral("\u0162ig\u0103ne\u015Fti"); // Ţigăneşti

TEST_F(TypedLetters, EitherSpellingFindsWhatWasStored)
{
    struct Case {
        const char *why;
        QString stored, typed;
    };
    const Case cases[] = {
        {"typed with comma below, stored with cedilla", CedillaName, CommaName},
        {"typed with cedilla, stored from a comma-below entry", CommaName, CedillaName},
        {"same spelling", CedillaName, CedillaName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        db::Engine::global().closeAll();
        QFile::remove(core::UserFile::path());
        QFile::remove(core::Settings::filePath());
        exec("DELETE FROM " + path("Gospodar.dbf"));
        exec("DELETE FROM " + path("DefZone.dbf"));

        // Login by the typed name.
        core::UserFile::createWithBuiltInAdmin();
        core::UserFile::append({c.stored, core::UserFile::hashPassword("cheie"), core::RankCashier, {}});
        EXPECT_TRUE(core::Session::CheckUser(c.typed, "cheie"));
        EXPECT_EQ(core::Session::CurrentUser().Rank, core::RankCashier);
        core::Session::Logout();

        // The register's name search.
        addTaxpayer(c.stored, "7", "BIRLOVA");
        RegisterList list;
        list.open();
        EXPECT_TRUE(list.locateName(c.typed.left(6)));
        EXPECT_TRUE(list.setFilter({QStringLiteral("BIRLOVA"), {}}));
        EXPECT_TRUE(list.locateName(c.typed));

        // A locality is kept once, found by either spelling.
        const QString place = c.stored == CedillaName ? CedillaPlace : CommaPlace;
        const QString typedPlace = c.typed == CedillaName ? CedillaPlace : CommaPlace;
        core::Localities::add({0, place, "A", "IV"});
        EXPECT_TRUE(core::Localities::exists(typedPlace));
        QString again = typedPlace;
        EXPECT_TRUE(NomenclatorChecks::checkLocality(again, 0).has_value());
        EXPECT_EQ(dump("DefZone.dbf", "LOCALIT", "", "ID"), QStringList{"LOCALIT=" + CedillaPlace});

        // A user's counters: one section whatever the spelling.
        core::AdminUsers users;
        users.CreateTable({});
        users.AddUser({c.stored, "OPERATOR DE ROL", {}, "AB", "57"});
        core::Settings::WriteSetting(c.typed, "CHIT", "58");
        EXPECT_EQ(core::AdminUsers::receiptData(c.stored).number, "58");
        EXPECT_EQ(core::AdminUsers::receiptData(c.typed).series, "AB");
        EXPECT_EQ(core::Settings::NextCounterValue(c.typed, "CHIT"), "58");
        EXPECT_EQ(core::Settings::ReadSetting(c.stored, "CHIT"), "59");
        users.DropTable();
    }
}

} // namespace
