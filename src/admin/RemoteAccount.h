// The remote copy's account on this machine: the e-mail check, the login's
// user name and room, the remembered e-mail and password in Local.set of the
// program folder (section CONST, keys EM and PS, each character as its
// 8-bit code in three digits; the file readable by its owner only), the
// MEMOPASS switch of the local data folder's Birlova.set, and the address of
// the service read from its address file.
#pragma once
#include <QString>

namespace admin {

// At least 3 characters before the first "@" and 5 after it, only letters,
// digits, ".", "-" and "_" on both sides, and 2 or 3 characters after the
// first "." of the part after "@".
bool IsValidEmail(const QString &email);

// "065066" for "AB"; decoding gives empty text for a malformed value.
QString EncodeCredential(const QString &text);
QString DecodeCredential(const QString &code);

// "096" + e-mail.
QString LoginUserName(const QString &email);
// The password padded to 40, then "<locality>/<county>" with runs of blanks
// made one, the whole padded to 140.
QString LoginRoom(const QString &password, const QString &locality, const QString &county);

struct Credentials {
    QString email;
    QString password;
};
Credentials ReadLocalSet(const QString &programFolder);
void WriteLocalSet(const QString &programFolder, const Credentials &c);
// Whether the account is remembered: CONST/MEMOPASS of the local data
// folder's Birlova.set, where the login writes it.
bool MemoPass();

// The service's address from the address file's text: its first line when
// the trimmed text, each line followed by CR LF, is longer than 6 and at
// most 20 characters; empty otherwise.
QString AddressFromFile(const QByteArray &text);

} // namespace admin
