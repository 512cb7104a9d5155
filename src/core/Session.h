// The logged-in user (CurrentUser) and the login, logout and own-account
// change of the main window, with the rights each rank has there.
#pragma once
#include "core/UserFile.h"

namespace core {

// What the main window shows for a rank.
struct RankRights {
    bool incasari = false;          // MBut1
    bool registruCasa = false;      // MButCasa
    bool gospodarii = false;        // MButGosp
    bool liste = false;             // MBut2
    bool administrare = false;      // MButAdm shown
    bool administrareOpens = false; // a click opens the window (else the balloon)
    bool utilitare = false;         // UtilBut
    bool verificareBaze = false;    // Verificarebaze1
    bool preluareRA = false;        // PreluareRA2020
    bool salvareRestaurare = false; // SalvareRestaurareBazadedate1
};

class Session {
public:
    // The logged-in account; rank 3 while nobody is logged in. Its password
    // is the one typed at the login.
    static TUserRecord &CurrentUser();
    static bool IsAdmin() { return CurrentUser().Rank == RankAdmin; }
    static bool IsCashier() { return CurrentUser().Rank == RankCashier; }
    static bool LoggedIn() { return CurrentUser().Rank != RankNone; }

    // CheckUser: creates the file at the first start (with the "PRIMA
    // PORNIRE" box, and the built-in administrator logs in whatever was
    // typed; a file that could not be written is said in that box, and
    // nobody logs in); otherwise the last record whose name and password
    // match gives rank and identity card, after a box that names a file
    // that is not whole. An old plain password that matches is rewritten as
    // a hash. True when the rank is not 3.
    static bool CheckUser(const QString &name, const QString &password);
    // Rank 3; the name stays.
    static void Logout();

    // "Contul meu": rewrites the record the login matched (found again by
    // name and password when the file changed since) with the new password
    // (hashed) and identity card. False when no record matches; throws
    // PlatformError (the file and the reason) when it cannot be written.
    static bool UpdateOwnAccount(const QString &newPassword, const QString &newIdCard);
    // Index of the record the login matched (-1 when none).
    static int loginRecord();

    static RankRights rightsFor(int rank);
};

} // namespace core
