// What the fiscal certificate's details dialog keeps between uses: the
// certificate counter SERVER/CFNR (shown without taking it, advanced once
// when accepted), the fee CFTAXAT, the register switch CFDINRA, and the
// purposes of CFServeste.txt (blanks collapsed, each once, sorted).
#pragma once
#include <QString>
#include <QStringList>

namespace enforcement::documents {

class CertificateDetails {
public:
    static QString ProposedNumber();
    static QStringList LoadPurposes();
    // The list with the typed purpose added, blanks collapsed, when it is
    // not empty and not in it yet; sorted.
    static QStringList AddPurpose(QStringList purposes, const QString &typed);
    // Writes CFServeste.txt whole; throws PlatformError naming the file and
    // the reason when it cannot.
    static void SavePurposes(const QStringList &purposes);
    static QString SavedFee();
    // "Am ales": the purpose kept, the fee stored, the counter advanced.
    static void Accepted(const QString &purpose, const QString &fee);
    // Every use: whether the surfaces come from the agricultural register.
    static void Finished(bool fromRegister);
    static bool RegisterSwitch();
    // The agricultural register's folder (CaleRA), when it has at least two characters.
    static QString RegisterFolder();
};

} // namespace enforcement::documents
