// The text controls that fill their printed text just before each print:
// TRepDBText (a dataset field under an optional mask), TRepExpr (an
// expression, with aggregates over its master's records) and TRepSysData
// (time, date, page number, title, record count or number).
#pragma once
#include <QPointer>
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/expr/TRepEvaluator.h"

#include "platform/db/dataset/TDataSet.h"

namespace rep {

class TRepBasePanel;

class TRepDBText : public TRepCustomLabel {
public:
    QPointer<db::TDataSet> DataSet; // not owned; forgotten when it goes
    QString Mask;
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString &f)
    {
        m_dataField = f;
        SetCaption(f);
    }

    void PreparePrint(TRepPrinter *printer) override;
    void PrintAt(long double x, long double y) override;
    void UnpreparePrint() override;
    bool IsCaptionBased() const override { return !m_memo; }
    long double NeededHeight() const override;
    // The field's text as it would print.
    QString ReadFieldText();

private:
    QString m_dataField;
    int m_fieldIndex = -1;
    bool m_memo = false;
};

class TRepExpr : public TRepCustomLabel {
public:
    TRepExpr();
    QString Expression() const { return m_expression; }
    void SetExpression(const QString &e);
    QString Mask() const { return m_mask; }
    void SetMask(const QString &m)
    {
        m_mask = m;
        SetExpression(m_expression);
    }
    TRepBasePanel *Master = nullptr; // the report or a sub-detail band
    bool ResetAfterPrint = false;

    void ResetValue() { m_evaluator.ResetElements(); }
    void PreparePrint(TRepPrinter *printer) override;
    void PrintAt(long double x, long double y) override;
    void HandleReportNotice(void *sender, int code) override;
    void UnpreparePrint() override;
    TRepEvaluator &Evaluator() { return m_evaluator; }

private:
    TRepEvaluator m_evaluator;
    QString m_expression;
    QString m_mask;
};

enum class TRepSysDataType {
    rpsTime,
    rpsDate,
    rpsDateTime,
    rpsPageNumber,
    rpsReportTitle,
    rpsDetailCount,
    rpsDetailNo
};

class TRepSysData : public TRepCustomLabel {
public:
    TRepSysData() { showDesignCaption(); }
    TRepSysDataType Data() const { return m_data; }
    void SetData(TRepSysDataType d)
    {
        m_data = d;
        showDesignCaption();
    }
    QString Text() const { return m_text; }
    void SetText(const QString &t)
    {
        m_text = t;
        showDesignCaption();
    }
    void PrintAt(long double x, long double y) override;

private:
    void showDesignCaption();
    TRepSysDataType m_data = TRepSysDataType::rpsTime;
    QString m_text;
};

// Float formatting under a mask of the form "#,##0.00" ("#" digits only
// when significant, "0" always, "," thousands, "." the decimal point;
// sections by ";" for positive, negative and zero).
QString FormatFloatMask(const QString &mask, double value);

} // namespace rep
