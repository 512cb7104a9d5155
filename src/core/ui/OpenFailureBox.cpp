// The open-failure box.
#include "core/ui/OpenFailureBox.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "platform/ShellOpen.h"
#include <QDir>

namespace core {

void ShowOpenFailure(const QString &path)
{
    // The job that made the file is over: its progress window, which stays
    // on top, would hide the box.
    TContor::instance().HideProgress();
    TErori::ShowMessageBox(QStringLiteral("Deschidere document"),
                           QStringLiteral("Fisierul\r%1\rnu poate fi deschis: nu exista un program asociat "
                                          "cu acest tip de fisier.")
                               .arg(QDir::toNativeSeparators(path)),
                           MsgKind::Warning, MsgButton::OK);
}

void installOpenFailureBox() { platform::setOpenFailureHandler(ShowOpenFailure); }

} // namespace core
