// The remote copy window: panels, login, code, password, copies.
#include "admin/TNetF.h"
#include "admin/RemoteAccount.h"
#include "admin/RemoteCommandFile.h"
#include "admin/StoredCopies.h"
#include "admin/TEditPassF.h"
#include "admin/TForm21.h"
#include "core/ActivityLog.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/ui/WindowParts.h"
#include "platform/WholeFileCopy.h"
#include "platform/db/Engine.h"
#include "widgets/NumericF.h"
#include "widgets/StepProgressBar.h"
#include "core/TownHallSettings.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

namespace {

QFrame *panel(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

void upperCase(QLineEdit *e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

void error(const QString &heading, const QString &text)
{
    TErori::ShowMessageBox(heading, QStringLiteral("\r") + text, MsgKind::Error, MsgButton::OK);
}

} // namespace

TNetF::TNetF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("NetF"));
    setWindowTitle(QStringLiteral("Copie / Recupereaza date la Distanta"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Panel2 = panel(this, "Panel2");
    {
        auto *l = new QVBoxLayout(Panel2);
        l->addWidget(new QLabel(QStringLiteral("Adresa de e-mail:"), Panel2));
        Email = new QLineEdit(Panel2);
        Email->setObjectName(QStringLiteral("Email"));
        Email->setMaxLength(100);
        l->addWidget(Email);
        l->addWidget(new QLabel(QStringLiteral("Parola:"), Panel2));
        Pass = new QLineEdit(Panel2);
        Pass->setObjectName(QStringLiteral("Pass"));
        Pass->setMaxLength(40);
        Pass->setEchoMode(QLineEdit::Password);
        upperCase(Pass);
        l->addWidget(Pass);
        MemoCheck = new QCheckBox(QStringLiteral("Memoreaza-mi datele"), Panel2);
        MemoCheck->setObjectName(QStringLiteral("MemoCheck"));
        l->addWidget(MemoCheck);
        LoginB = core::NamedButton(Panel2, "LoginB", QStringLiteral("Conectare la cont"), 28);
        SendPassB = core::NamedButton(Panel2, "SendPassB", QStringLiteral("Trimte-mi parola pe email !"), 28);
        SendPassB->hide();
        l->addWidget(LoginB);
        l->addWidget(SendPassB);
    }
    Panel1 = panel(this, "Panel1");
    {
        auto *l = new QVBoxLayout(Panel1);
        auto *text = new QLabel(QStringLiteral("Introduceti codul de verificare primit pe e-mail:"), Panel1);
        text->setWordWrap(true);
        l->addWidget(text);
        CodConf = new widgets::TNumericF(Panel1);
        CodConf->setObjectName(QStringLiteral("CodConf"));
        CodConf->setMaskInt(8);
        CodConf->setMaxLength(8);
        l->addWidget(CodConf);
        CheckCodB = core::NamedButton(Panel1, "CheckCodB", QStringLiteral("Verifica Codul"), 28);
        l->addWidget(CheckCodB);
    }
    Panel4 = panel(this, "Panel4");
    {
        auto *l = new QGridLayout(Panel4);
        l->addWidget(new QLabel(QStringLiteral("Cont:"), Panel4), 0, 0);
        EmailL = new QLabel(Panel4);
        EmailL->setObjectName(QStringLiteral("EmailL"));
        QFont bold = EmailL->font();
        bold.setBold(true);
        EmailL->setFont(bold);
        l->addWidget(EmailL, 0, 1);
        l->addWidget(new QLabel(QStringLiteral("Parola:"), Panel4), 1, 0);
        l->addWidget(new QLabel(QStringLiteral("********"), Panel4), 1, 1);
        PassChangeB = core::NamedButton(Panel4, "PassChangeB", QStringLiteral("Schimba Parola"), 28);
        l->addWidget(PassChangeB, 1, 2);
        l->setColumnStretch(1, 1);
    }
    Panel5 = panel(this, "Panel5");
    {
        auto *l = new QVBoxLayout(Panel5);
        SaveBut = core::NamedButton(Panel5, "SaveBut", QStringLiteral("Salveaza o copie a datelor"), 28);
        LoadBut = core::NamedButton(Panel5, "LoadBut", QStringLiteral("Incarca o salvare anterioara"), 28);
        l->addWidget(SaveBut);
        l->addWidget(LoadBut);
    }
    Panel6 = panel(this, "Panel6");
    {
        auto *l = new QVBoxLayout(Panel6);
        S1 = new QTableWidget(0, 3, Panel6);
        S1->setObjectName(QStringLiteral("S1"));
        S1->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Observatii")});
        S1->setSelectionBehavior(QAbstractItemView::SelectRows);
        S1->setSelectionMode(QAbstractItemView::SingleSelection);
        S1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        S1->verticalHeader()->hide();
        S1->horizontalHeader()->setStretchLastSection(true);
        S1->setColumnWidth(0, 80);
        S1->setColumnWidth(1, 70);
        S1->setMinimumHeight(180);
        l->addWidget(S1);
        auto *row = new QHBoxLayout;
        LoadSB = core::NamedButton(Panel6, "LoadSB", QStringLiteral("Incarca datele in program"), 28);
        DelSB = core::NamedButton(Panel6, "DelSB", QStringLiteral("Sterge salvarea"), 28);
        BackBut = core::NamedButton(Panel6, "BackBut", QStringLiteral("Inapoi"), 28);
        row->addWidget(LoadSB);
        row->addWidget(DelSB);
        row->addWidget(BackBut);
        l->addLayout(row);
    }
    Panel3 = panel(this, "Panel3");
    {
        auto *l = new QVBoxLayout(Panel3);
        Descr = new QLabel(Panel3);
        Descr->setObjectName(QStringLiteral("Descr"));
        Bar1 = new widgets::TStepProgressBar(Panel3);
        Bar1->setObjectName(QStringLiteral("Bar1"));
        Bar1->setFixedHeight(18);
        l->addWidget(Descr);
        l->addWidget(Bar1);
        Panel3->hide();
    }
    for (QFrame *p : {Panel2, Panel1, Panel4, Panel5, Panel6, Panel3}) {
        p->setFixedWidth(440);
        layout->addWidget(p);
    }

    connect(LoginB, &QPushButton::clicked, this, &TNetF::LoginBClick);
    connect(SendPassB, &QPushButton::clicked, this, &TNetF::SendPassBClick);
    connect(CheckCodB, &QPushButton::clicked, this, &TNetF::CheckCodBClick);
    connect(PassChangeB, &QPushButton::clicked, this, &TNetF::PassChangeBClick);
    connect(SaveBut, &QPushButton::clicked, this, &TNetF::SaveButClick);
    connect(LoadBut, &QPushButton::clicked, this, &TNetF::LoadButClick);
    connect(LoadSB, &QPushButton::clicked, this, &TNetF::LoadSBClick);
    connect(DelSB, &QPushButton::clicked, this, &TNetF::DelSBClick);
    connect(BackBut, &QPushButton::clicked, this, &TNetF::BackButClick);
    setEnterTarget(Pass, LoginB);

    m_session.OnDescr = [this](const QString &t) { Descr->setText(t); };
    m_session.OnBar = [this](qint64 maximum, qint64 position) {
        // The bar counts in kilobytes so that large files fit its range.
        Bar1->setMaximum(int(maximum / 1024));
        Bar1->setPosition(int(position / 1024));
    };
    m_session.OnBusy = [this](bool busy) { Panel3->setVisible(busy); };
    AskRemark = [this](QString &remark) {
        bool ok = false;
        remark = QInputDialog::getText(this, QStringLiteral("Transmitere salvare"), QStringLiteral("Observatii"),
                                       QLineEdit::Normal, {}, &ok);
        return ok;
    };
    AskNewPassword = [this](QString &password) {
        TEditPassF dialog(this);
        if (!dialog.Execute()) return false;
        password = dialog.PassN->text();
        return true;
    };
    ShowPanels(QStringLiteral("100000"));
}

TNetF::~TNetF() = default;

void TNetF::ShowPanels(const QString &mask)
{
    const QList<QFrame *> panels = {Panel2, Panel1, Panel4, Panel5, Panel6};
    for (int i = 0; i < panels.size(); ++i) panels[i]->setVisible(i < mask.size() && mask[i] == QLatin1Char('1'));
}

void TNetF::Prepare(const QString &archive)
{
    ShowPanels(QStringLiteral("100000"));
    SendPassB->hide();
    m_restored = false;
    ArchiveToSend = archive;
    if (MemoPass()) {
        MemoCheck->setChecked(true);
        const Credentials c = ReadLocalSet(core::folders().program);
        Email->setText(c.email);
        Pass->setText(c.password);
    } else {
        MemoCheck->setChecked(false);
        Email->clear();
        Pass->clear();
    }
    Email->setFocus();
}

bool TNetF::Execute(const QString &archive)
{
    Prepare(archive);
    exec();
    closeList(true);
    return m_restored;
}

bool TNetF::request(const QStringList &commands, const QStringList &attachments)
{
    m_session.Email = Email->text();
    m_session.Password = Pass->text();
    const core::AdminSettings &s = core::AdminSettings::instance();
    m_session.Locality = core::townHallIdentity(s).locality;
    m_session.County = core::townHallIdentity(s).county;
    m_session.NewRequest();
    m_session.Commands = commands;
    for (const QString &a : attachments) m_session.AddAttachment(a);
    if (!m_session.WriteRequestFile()) {
        error(QStringLiteral("Transmitere date"), QStringLiteral("Nu pot scrie pe harddisk!\r") + m_session.ErrorText);
        return false;
    }
    // The panels wait while the request runs; closing the window stops it.
    QList<QFrame *> enabled;
    for (QFrame *p : {Panel1, Panel2, Panel4, Panel5, Panel6})
        if (p->isEnabled()) enabled << p;
    for (QFrame *p : enabled) p->setEnabled(false);
    const bool sent = m_session.SendRequest();
    for (QFrame *p : enabled) p->setEnabled(true);
    if (!sent) {
        error(QStringLiteral("Transmitere date"), m_session.ErrorText);
        return false;
    }
    // The list's table is replaced by the reply: let go of the open one.
    db::Engine::global().closeTable(stocPath());
    const ReplyContent reply = ParseReply(m_session.ReplyFile, core::folders().temp);
    if (!reply.ok) {
        error(QStringLiteral("Transmitere date"), reply.error.isEmpty()
                                                      ? QStringLiteral("Eroare la transmisie.")
                                                      : QStringLiteral("Eroare la transmisie.\r") + reply.error);
        return false;
    }
    applyReply(reply);
    return true;
}

void TNetF::applyReply(const ReplyContent &reply)
{
    if (reply.passwordWrong) SendPassB->show();
    if (reply.codeDue >= 0) CheckCodB->setVisible(reply.codeDue == 1);
    for (const QString &m : reply.messages)
        TErori::ShowMessageBox(QStringLiteral("Mesaj de la Server"), QStringLiteral("\r") + m, MsgKind::Information,
                               MsgButton::OK);
}

void TNetF::LoginBClick()
{
    m_session.ClearStop();
    Email->setText(core::NormalizeSpaces(Email->text()));
    if (!IsValidEmail(Email->text())) {
        ShowProblem(QStringLiteral("Email incorect!!"), Email);
        return;
    }
    Pass->setText(core::NormalizeSpaces(Pass->text()));
    if (Pass->text().isEmpty()) {
        ShowProblem(QStringLiteral("Lipseste parola!!"), Pass);
        return;
    }
    if (MemoCheck->isChecked()) {
        WriteLocalSet(core::folders().program, {Email->text(), Pass->text()});
        core::Settings::WriteLocalSetting(QStringLiteral("CONST"), QStringLiteral("MEMOPASS"), QStringLiteral("DA"));
    } else {
        core::Settings::WriteLocalSetting(QStringLiteral("CONST"), QStringLiteral("MEMOPASS"), QStringLiteral("NU"));
    }
    Panel2->setEnabled(false);
    SendPassB->hide();
    CodConf->setText(QStringLiteral("0"));
    if (request({CommandLine(QStringLiteral("/INFO"))})) {
        if (!SendPassB->isHidden()) {
            error(QStringLiteral("Conectare la server"), QStringLiteral("Parola este incorecta!"));
        } else {
            EmailL->setText(Email->text());
            if (!CheckCodB->isHidden()) {
                ShowPanels(QStringLiteral("011000"));
            } else {
                ShowPanels(QStringLiteral("001100"));
                if (!ArchiveToSend.isEmpty() && !Panel5->isHidden()) {
                    Panel2->setEnabled(true);
                    SaveButClick();
                }
            }
        }
    }
    Panel2->setEnabled(true);
}

void TNetF::CheckCodBClick()
{
    if (CodConf->text().trimmed().size() > 6) {
        ShowProblem(QStringLiteral("Cod incorect!"), CodConf);
        return;
    }
    const qint64 code = qint64(CodConf->Value());
    if (!request({CommandLine(QStringLiteral("/CHECKCOD"), QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0'))),
                  CommandLine(QStringLiteral("/INFO"))}))
        return;
    if (!CheckCodB->isHidden())
        error(QStringLiteral("Verificare Cod"), QStringLiteral("Codul introdus este incorect!"));
    else ShowPanels(QStringLiteral("00110"));
}

void TNetF::SendPassBClick()
{
    SendPassB->hide();
    request({CommandLine(QStringLiteral("/EMAIL_PASS"))});
}

void TNetF::PassChangeBClick()
{
    QString password;
    if (!AskNewPassword || !AskNewPassword(password)) return;
    if (!request({CommandLine(QStringLiteral("/SET_PASS"), password)}) || !SendPassB->isHidden()) return;
    // The next requests log in with the new password, remembered when asked.
    Pass->setText(password);
    if (MemoCheck->isChecked()) WriteLocalSet(core::folders().program, {Email->text(), password});
}

void TNetF::SaveButClick()
{
    const QString srv = QDir(core::folders().temp).filePath(QStringLiteral("Srv"));
    const bool given = !ArchiveToSend.isEmpty();
    bool ok = !QFile::exists(srv) || QFile::remove(srv);
    QString remark;
    QString why;
    if (ok && given) {
        remark = QStringLiteral("Salvare la inchiderea programului.");
        QString reason;
        ok = platform::copyWholeFile(ArchiveToSend, srv, &reason);
        if (!ok) why = QStringLiteral("Nu pot copia %1 in %2: %3").arg(ArchiveToSend, srv, reason);
    } else if (ok) {
        if (!AskRemark || !AskRemark(remark)) return;
        remark = core::NormalizeSpaces(
            remark.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (remark.isEmpty()) remark = QStringLiteral("***");
        remark = remark.left(120);
        TForm21 backup;
        ok = backup.BackupDataFolder(srv);
    }
    if (ok) {
        SendPassB->hide();
        ok = request({CommandLine(QStringLiteral("/PUT_FILE"), remark)}, {srv});
        if (ok && !SendPassB->isHidden()) {
            // "/PASS NO": the server refused the copy and stored nothing.
            QFile::remove(srv);
            Descr->setText(QStringLiteral("Salvarea nu s-a facut."));
            core::ActivityLog::LogAction(
                QString(), QStringLiteral("Copia la distanta nu a fost memorata: parola refuzata de server"));
            error(QStringLiteral("Salvare pe server"),
                  QStringLiteral("Salvarea nu s-a facut!\rServerul a refuzat copia: parola este incorecta!"));
            return;
        }
        if (ok) {
            Descr->setText(QStringLiteral("Terminat."));
            if (given) accept();
            else QFile::remove(srv);
            return;
        }
    }
    QFile::remove(srv);
    error(QStringLiteral("Salvare pe server"),
          QStringLiteral("Salvarea nu s-a facut!") + (why.isEmpty() ? QString() : QStringLiteral("\r") + why));
}

QString TNetF::stocPath() const { return QDir(core::folders().temp).filePath(QStringLiteral("Stoc.dbf")); }

void TNetF::openList(bool atLast)
{
    S1->setRowCount(0);
    for (const StoredCopy &c : ReadStoredCopies(stocPath())) {
        const int row = S1->rowCount();
        S1->insertRow(row);
        auto *date = new QTableWidgetItem(c.when.toString(QStringLiteral("dd.MM.yyyy")));
        date->setData(Qt::UserRole, c.id);
        S1->setItem(row, 0, date);
        S1->setItem(row, 1, new QTableWidgetItem(c.when.toString(QStringLiteral("HH:mm:ss"))));
        S1->setItem(row, 2, new QTableWidgetItem(c.remark));
    }
    if (S1->rowCount() > 0) S1->selectRow(atLast ? S1->rowCount() - 1 : 0);
    // S1AfterOpen: the list's buttons only over a list.
    LoadSB->setEnabled(S1->rowCount() > 0);
    DelSB->setEnabled(S1->rowCount() > 0);
}

void TNetF::closeList(bool deleteFile)
{
    S1->setRowCount(0);
    db::Engine::global().closeTable(stocPath());
    if (deleteFile) QFile::remove(stocPath());
}

QString TNetF::selectedId() const
{
    const int row = S1->currentRow() >= 0 ? S1->currentRow() : 0;
    const QTableWidgetItem *item = S1->item(row, 0);
    return item ? QString::number(item->data(Qt::UserRole).toLongLong()) : QString();
}

void TNetF::LoadButClick()
{
    if (!request({CommandLine(QStringLiteral("/GET_STOC"))})) return;
    ShowPanels(QStringLiteral("00101"));
    openList(false);
}

void TNetF::BackButClick()
{
    closeList(true);
    ShowPanels(QStringLiteral("00110"));
}

void TNetF::DelSBClick()
{
    const QString id = selectedId();
    if (id.isEmpty()) return;
    if (TErori::ShowMessageBox(QStringLiteral("Stergere Salvare"),
                               QStringLiteral("\rDoriti sa stergeti salvarea selectata?"), MsgKind::Warning,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    const bool ok = request({CommandLine(QStringLiteral("/DEL"), id)});
    if (!ok) return;
    DeleteStoredCopy(stocPath(), id.toLongLong());
    openList(true);
}

void TNetF::LoadSBClick()
{
    const QString id = selectedId();
    if (id.isEmpty()) return;
    if (TErori::ShowMessageBox(QStringLiteral("Incarcare date"),
                               QStringLiteral("\rDoriti sa inlocuim datele cu cele din Salvarea selectata?"),
                               MsgKind::Warning, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    const bool ok = request({CommandLine(QStringLiteral("/GET_FILE"), id)});
    if (!ok) return;
    closeList(true);
    const QString copy = QDir(core::folders().temp).filePath(id);
    TForm21 restore;
    m_restored = restore.RestoreArchive(copy);
    QFile::remove(copy);
    if (m_restored) accept();
}

void TNetF::FormClose() { m_session.RequestStop(); }

void TNetF::closeEvent(QCloseEvent *event)
{
    FormClose();
    DialogBase::closeEvent(event);
}

void TNetF::reject()
{
    FormClose();
    DialogBase::reject();
}

void TNetF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    DialogBase::keyPressEvent(event);
}

} // namespace admin
