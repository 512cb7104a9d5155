// The certificate details kept in Birlova.set and CFServeste.txt.
#include "enforcement/documents/certificate/CertificateDetails.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TextServices.h"
#include "platform/Cp1250.h"
#include "platform/WholeFile.h"
#include "core/TownHallSettings.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace enforcement::documents {

namespace {

// Keeps the certificate dialog's memory between uses: the counter, fee and register switch as
// settings in one section, the purposes as a text file in the data folder. The dialog's proposals
// are read without changing anything; accepting it stores the purpose and fee and takes the
// number.
const QString Server = QStringLiteral("SERVER");

QString purposesFile() { return QDir(core::folders().data).filePath(QStringLiteral("CFServeste.txt")); }

} // namespace

QString CertificateDetails::ProposedNumber()
{
    return core::Settings::PeekCounterValue(Server, QStringLiteral("CFNR"));
}

QStringList CertificateDetails::LoadPurposes()
{
    QFile f(core::dataFile(QStringLiteral("CFServeste.txt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    // Either line ending is accepted, and the empty piece after the last line break is dropped
    // with the other blank lines.
    for (const QString &line : cp1250::decode(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (!line.trimmed().isEmpty()) out << line;
    out.sort();
    return out;
}

QStringList CertificateDetails::AddPurpose(QStringList purposes, const QString &typed)
{
    const QString p = core::NormalizeSpaces(typed);
    // The comparison is case-sensitive, so two spellings that differ only in capitals are both
    // kept.
    if (!p.isEmpty() && !purposes.contains(p)) purposes << p;
    purposes.sort();
    return purposes;
}

void CertificateDetails::SavePurposes(const QStringList &purposes)
{
    QString text;
    for (const QString &p : purposes) text += p + QStringLiteral("\r\n");
    platform::writeWholeFileOrThrow(purposesFile(), cp1250::encode(text));
}

QString CertificateDetails::SavedFee() { return core::Settings::ReadSetting(Server, QStringLiteral("CFTAXAT")); }

void CertificateDetails::Accepted(const QString &purpose, const QString &fee)
{
    // The purposes go first because writing them can throw: a failure then leaves the fee
    // unchanged and the number untaken. They are read again from disk, so the new one joins what
    // the file holds now.
    SavePurposes(AddPurpose(LoadPurposes(), purpose));
    core::Settings::WriteSetting(Server, QStringLiteral("CFTAXAT"), fee);
    core::Settings::NextCounterValue(Server, QStringLiteral("CFNR"));
}

void CertificateDetails::Finished(bool fromRegister)
{
    core::Settings::WriteSetting(Server, QStringLiteral("CFDINRA"),
                                 fromRegister ? QStringLiteral("DA") : QStringLiteral("NU"));
}

bool CertificateDetails::RegisterSwitch()
{
    // Only DA switches the register on; an empty or different value counts as off.
    return core::Settings::ReadSetting(Server, QStringLiteral("CFDINRA")).trimmed() == QLatin1String("DA");
}

QString CertificateDetails::RegisterFolder()
{
    const QString folder = core::agriculturalRegisterFolder();
    // A shorter setting is returned as empty, which callers can take as no folder.
    return folder.size() >= 2 ? folder : QString();
}

} // namespace enforcement::documents
