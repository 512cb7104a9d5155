// TAvansatSearch ("Incasari", "Alegere ROL"): the search over every
// taxpayer with its arrears. The boxes filter the SearchList, a column
// title sorts it, "&Am ales ROL-ul" (a double click, Enter) chooses; the
// choice (locality, ROL, IDGOS) is remembered between two uses.
#pragma once
#include "collections/search/SearchList.h"
#include "core/ui/DialogBase.h"
#include "platform/db/dataset/TQuery.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace widgets {
class TExtDBGrid;
class TNumericEdit;
}

namespace collections {

class TAvansatSearch : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAvansatSearch(QWidget *parent = nullptr);
    ~TAvansatSearch() override;

    // BuildSearchList: the list with every taxpayer, the locality and
    // street lists; the remembered id is cleared.
    void BuildSearchList();
    // Shows the search modally; true when a taxpayer was chosen.
    bool Execute();
    // Prepares the search as Execute does, without showing it.
    void Prepare();
    void DropSearchList();

    // The filter of the boxes, applied to the list.
    SearchFilter filter() const;
    void ApplyFilter();
    void SortBy(const QString &column);
    // "&Am ales ROL-ul": false (with a balloon) when the list is empty.
    bool Choose();

    qint64 chosenId() const { return m_id; }
    QString chosenLocality() const { return m_locality; }
    QString chosenRol() const { return m_rol; }
    SearchList &list() { return m_list; }

    QComboBox *Satul = nullptr, *Strada = nullptr, *TIP = nullptr;
    QLineEdit *NumeP = nullptr, *CNP = nullptr, *Adresa = nullptr;
    widgets::TNumericEdit *ROL = nullptr;
    QCheckBox *KeepSearch = nullptr, *AdresaExacta = nullptr;
    QPushButton *AlesBut = nullptr, *FaraDebB = nullptr, *Button1 = nullptr;
    widgets::TExtDBGrid *Grid = nullptr;
    db::TQuery List;

protected:
    // Enter in a search box chooses when the list has rows.
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control) override;

private:
    void position(qint64 idgos);
    SearchList m_list;
    QString m_order;
    qint64 m_id = 0;
    QString m_locality, m_rol;
    bool m_filtering = false, m_again = false;
};

} // namespace collections
