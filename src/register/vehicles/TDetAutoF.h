// TDetAutoF: the list of a taxpayer's vehicle files ("Detalii Auto") with
// the current file's minutes below it; adds, changes and deletes files
// through TDetaliiAutoF when editing is allowed, and writes the two minutes.
// The payment window opens it read-only.
#pragma once
#include "core/ui/DialogBase.h"
#include "data/records/AutoDet.h"
#include <QHash>

class QLabel;
class QPushButton;
class QStandardItemModel;
namespace widgets {
class TExtDBGrid;
}

namespace reg {

class TDetAutoF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TDetAutoF(QWidget *parent = nullptr);
    static TDetAutoF &instance(QWidget *parent = nullptr);

    // Opens the owner's files, shows the window modally, closes the list.
    void ShowVehicles(const QString &idgos, bool editAllowed, const QString &rol = {});
    // The steps before the window is shown (tests).
    void Open(const QString &idgos, bool editAllowed, const QString &rol = {});

    void AddAutoClick();
    void EditAutoClick();
    void DelAutoClick();
    void ListPVDClick();
    void ListPVVClick();
    void DetGridDblClick();

    const QVector<records::VehicleFileRow> &files() const { return m_files; }
    const records::VehicleFileRow *current() const;
    // The text shown in a detail label (by the label's name).
    QString detail(const QString &name) const;
    // The last minutes written (tests).
    QString lastMinutes() const { return m_lastMinutes; }

    widgets::TExtDBGrid *DetGrid = nullptr;
    QPushButton *AddAuto = nullptr, *EditAuto = nullptr, *DelAuto = nullptr, *ListPVD = nullptr, *ListPVV = nullptr;

protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control) override;

private:
    void reload(qint64 select, bool last = false);
    void A1AfterOpen();
    void A1AfterScroll();
    void writeMinutes(bool in);

    qint64 m_idgos = 0;
    QString m_rol;
    bool m_edit = false;
    QVector<records::VehicleFileRow> m_files;
    QStandardItemModel *m_model = nullptr;
    QHash<QString, QLabel *> m_details;
    QString m_lastMinutes;
};

} // namespace reg
