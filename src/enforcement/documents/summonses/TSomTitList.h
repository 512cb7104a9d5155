// TSomTitList "Somatii si Titluri": the register of summonses and executory
// titles with its buttons: export of the grid, reprint of the summons and
// title, annulment and confirmation of receipt. Thin over SummonsRegister.
#pragma once
#include "core/ui/DialogBase.h"
#include "enforcement/documents/summonses/SummonsRegister.h"
#include <optional>

class QPushButton;
class TgxDBGridExport;
namespace widgets {
class TExtDBGrid;
}

namespace enforcement::documents {

class SummonsRegisterModel;
class TConfirmareF;
class TSomAnul;

class TSomTitList : public core::DialogBase {
    Q_OBJECT
public:
    explicit TSomTitList(QWidget *parent = nullptr);
    static TSomTitList &instance();

    // Reads the register and shows the window modally.
    void ShowRegister();
    // Reads the register and fills the grid, keeping the summons idsom
    // selected when it is listed (tests call it alone).
    void LoadRegister(qint64 idsom = -1);

    std::optional<RegisterSummons> current() const;
    void select(qint64 idsom);

    // A click on a column title.
    void TitleClick(const QString &field);
    // "Listeaza" and a double click: the summons and title printed again.
    void ListeazaClick();
    void AnuleazaClick();
    void ConfirmareClick();
    void ExportClick();

    const SummonsRegister &summonsRegister() const { return m_register; }
    TConfirmareF &confirmare() { return *m_confirm; }
    TSomAnul &anulare() { return *m_annul; }
    TgxDBGridExport &gridExport() { return *m_export; }

    widgets::TExtDBGrid *Cx = nullptr;
    QPushButton *ExportB = nullptr, *ListB = nullptr, *AnulB = nullptr, *ConfB = nullptr, *CloseBut = nullptr;

private:
    void fill();

    SummonsRegister m_register;
    SummonsRegisterModel *m_model = nullptr;
    TConfirmareF *m_confirm = nullptr;
    TSomAnul *m_annul = nullptr;
    TgxDBGridExport *m_export = nullptr;
};

} // namespace enforcement::documents
