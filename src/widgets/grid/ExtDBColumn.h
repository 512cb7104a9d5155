// TExtDBColumn: a column of the extended grid with its band, sort marker,
// footer value and text-ellipsis settings.
#pragma once
#include "widgets/grid/GridStyle.h"
#include "widgets/grid/TColumn.h"
#include <QVariant>

namespace widgets {

enum TExtSortType { stNone, stAscending, stDescending };
enum TExtInplaceEditor { ieStandard, ieImageList, ieProgressbar, iePassword, ieHyperlink, ieButton };
enum TExtFooterType { ftCustom, ftSum, ftCount, ftAverage, ftMin, ftMax };

class TExtDBColumn : public TColumn {
public:
    explicit TExtDBColumn(TDBGridBase *grid = nullptr) : TColumn(grid) {}

    int BandIndex = -1;
    QString SortCaption() const { return m_sortCaption; }
    void setSortCaption(const QString &s)
    {
        m_sortCaption = s;
        titleChanged();
    }
    TExtSortType SortType() const { return m_sortType; }
    void setSortType(TExtSortType t)
    {
        m_sortType = t;
        titleChanged();
    }
    TExtInplaceEditor InplaceEditor = ieStandard;
    QVariant FooterValue() const { return m_footerValue; }
    void setFooterValue(const QVariant &v)
    {
        m_footerValue = v;
        footerChanged();
    }
    TExtFooterType FooterType() const { return m_footerType; }
    void setFooterType(TExtFooterType t)
    {
        m_footerType = t;
        footerChanged();
    }
    int Tag = 0;
    TExtTextEllipsis TextEllipsis = teNone;

    // Copies the framework column, then the extras (not the footer).
    void Assign(const TColumn &other) override;

private:
    void titleChanged();
    void footerChanged();
    QString m_sortCaption;
    TExtSortType m_sortType = stNone;
    QVariant m_footerValue;
    TExtFooterType m_footerType = ftCustom;
};

} // namespace widgets
