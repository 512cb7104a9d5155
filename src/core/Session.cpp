// Login, logout and the own-account change.
#include "core/Session.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "platform/Cp1250.h"

namespace core {

namespace {
int g_record = -1;
const QString LoginHeading = QStringLiteral("Intrare in program");
} // namespace

TUserRecord &Session::CurrentUser()
{
    static TUserRecord user;
    return user;
}

int Session::loginRecord() { return g_record; }

bool Session::CheckUser(const QString &name, const QString &password)
{
    TUserRecord &cu = CurrentUser();
    // A name typed with comma-below letters is the stored cedilla name.
    cu = TUserRecord{
        cp1250::storedForm(name).left(UserFile::FieldLength), password.left(UserFile::FieldLength), RankNone, {}};
    g_record = -1;
    if (!UserFile::exists()) {
        // A user file that could not be written is no first start: nobody
        // logs in, and the next login offers it again.
        try {
            UserFile::createWithBuiltInAdmin();
        } catch (const std::exception &e) {
            ShowEngineError(QStringLiteral("PRIMA PORNIRE"), e,
                            QStringLiteral("Fisierul utilizatorilor nu a putut fi creat; nu a intrat nimeni in "
                                           "program. Faceti loc pe disc si intrati din nou."));
            return false;
        }
        TErori::ShowMessageBox(QStringLiteral("PRIMA PORNIRE"),
                               QStringLiteral("Numele este ADMIN si parola este ") + UserFile::BuiltInPassword
                                   + QStringLiteral(".\rPuteti modifica parola de la Utilitare > Contul meu"),
                               MsgKind::Information, MsgButton::OK);
        cu = TUserRecord{UserFile::BuiltInName, UserFile::BuiltInPassword, RankAdmin, {}};
        g_record = 0;
        return true;
    }
    // A damaged file is said at every login, never taken for a first start;
    // the whole records of a torn file still let their users in. Anything
    // but a regular file under the name (a link, a pipe, a device, a
    // folder) lets nobody in and is never opened so that it could wait.
    const QString damage = UserFile::damage();
    if (!damage.isEmpty()) TErori::ShowMessageBox(LoginHeading, damage, MsgKind::Error, MsgButton::OK);
    if (!UserFile::isFile()) return false;
    QList<TUserRecord> all;
    try {
        all = UserFile::readAll();
    } catch (const std::exception &e) {
        ShowEngineError(LoginHeading, e);
        return false;
    }
    const int i = UserFile::findLogin(all, cu.Name, cu.Password);
    if (i < 0 || all[i].Rank == RankNone) return false;
    cu.Rank = all[i].Rank;
    cu.IdCard = all[i].IdCard;
    g_record = i;
    if (!UserFile::isHashed(all[i].Password) && damage.isEmpty()) {
        // A password of an older file is kept as a hash from now on (never
        // in a file just named damaged: it stays as it is); when that
        // cannot be written it is said, and the login goes on.
        TUserRecord r = all[i];
        r.Password = UserFile::hashPassword(cu.Password);
        try {
            UserFile::writeRecord(i, r);
        } catch (const std::exception &e) {
            ShowEngineError(LoginHeading, e,
                            QStringLiteral("Parola nu a putut fi pastrata criptata; ramane cum era in fisier."));
        }
    }
    return true;
}

void Session::Logout()
{
    CurrentUser().Rank = RankNone;
    g_record = -1;
}

bool Session::UpdateOwnAccount(const QString &newPassword, const QString &newIdCard)
{
    if (!UserFile::exists()) UserFile::createWithBuiltInAdmin();
    const TUserRecord &cu = CurrentUser();
    const QList<TUserRecord> all = UserFile::readAll();
    auto matches = [&](int i) {
        return i >= 0 && i < all.size() && all[i].Name == cu.Name
               && UserFile::passwordMatches(all[i].Password, cu.Password);
    };
    // The record the login used, so that a repeated name changes the same
    // account that logged in.
    int i = g_record;
    if (!matches(i)) i = UserFile::findLogin(all, cu.Name, cu.Password);
    if (i < 0) return false;
    UserFile::writeRecord(i, TUserRecord{cu.Name, UserFile::hashPassword(newPassword.left(UserFile::FieldLength)),
                                         cu.Rank, newIdCard.left(UserFile::FieldLength)});
    g_record = i;
    // The session follows the change, so that a second change before the
    // next login still finds the record.
    CurrentUser().Password = newPassword.left(UserFile::FieldLength);
    CurrentUser().IdCard = newIdCard.left(UserFile::FieldLength);
    return true;
}

RankRights Session::rightsFor(int rank)
{
    RankRights r;
    switch (rank) {
    case RankAdmin: r = {true, true, true, true, true, true, true, true, true, true}; break;
    case RankRollOperator: r = {true, true, true, true, true, false, true, false, false, true}; break;
    case RankCashier: r = {true, true, false, true, false, false, true, false, false, false}; break;
    default: break;
    }
    return r;
}

} // namespace core
