// The built-in report functions: logic, text, date and time, mathematics,
// and the aggregates SUM, AVERAGE, MAX, MIN and COUNT, which take in one
// value per record while a report runs.
#pragma once
#include "reporting/expr/TRepEvElement.h"

namespace rep {

#define REP_FUNCTION(Name)                                                                                             \
    class Name : public TRepEvElementFunction {                                                                        \
    public:                                                                                                            \
        void ComputeResult(TRepEvResultRec &result) override;                                                          \
    };

REP_FUNCTION(TRepEvIfFunction)
REP_FUNCTION(TRepEvStrFunction)
REP_FUNCTION(TRepEvUpperFunction)
REP_FUNCTION(TRepEvLowerFunction)
REP_FUNCTION(TRepEvPrettyFunction)
REP_FUNCTION(TRepEvTimeFunction)
REP_FUNCTION(TRepEvDateFunction)
REP_FUNCTION(TRepEvCopyFunction)
REP_FUNCTION(TRepEvTrue)
REP_FUNCTION(TRepEvFalse)
REP_FUNCTION(TRepEvIntFunction)
REP_FUNCTION(TRepEvFracFunction)
REP_FUNCTION(TRepEvSQRTFunction)
REP_FUNCTION(TRepEvDivFunction)
REP_FUNCTION(TRepEvTypeOfFunction)
REP_FUNCTION(TRepEvFormatNumericFunction)
#undef REP_FUNCTION

class TRepEvSumFunction : public TRepEvElementFunction {
public:
    TRepEvSumFunction() { IsAggregate = true; }
    void AccumulateValue() override;
    void ComputeResult(TRepEvResultRec &result) override;
    void ResetState() override { m_assigned = false; }
protected:
    bool m_assigned = false;
    TRepEvResultRec m_total;
};

class TRepEvAverageFunction : public TRepEvSumFunction {
public:
    void AccumulateValue() override;
    void ComputeResult(TRepEvResultRec &result) override { result = m_average; }
    void ResetState() override;
private:
    int m_count = 0;
    TRepEvResultRec m_average;
};

class TRepEvMaxFunction : public TRepEvElementFunction {
public:
    TRepEvMaxFunction() { IsAggregate = true; }
    void AccumulateValue() override;
    void ComputeResult(TRepEvResultRec &result) override;
    void ResetState() override { m_assigned = false; }
protected:
    virtual bool Keeps(const TRepEvResultRec &candidate) const;
    bool m_assigned = false;
    TRepEvResultRec m_kept;
};

class TRepEvMinFunction : public TRepEvMaxFunction {
protected:
    bool Keeps(const TRepEvResultRec &candidate) const override;
};

class TRepEvCountFunction : public TRepEvElementFunction {
public:
    TRepEvCountFunction() { IsAggregate = true; }
    void YieldValue(TRepFiFo &queue, TRepEvResultRec &result) override;
    void ResetState() override { m_count = 0; }
private:
    std::int32_t m_count = 0;
};

// Formats a number under a mask of '0', '#', '.', ',', 'E+'/'E-', quoted
// literals and up to three sections (positive;negative;zero). False when
// the mask cannot be used.
bool FormatFloatMask(const QString &mask, double value, QString &out);

class TRepFunctionLibrary;
// Registers the 21 built-ins in their order (done once, on first use of
// the library).
void RegisterBuiltInFunctions(TRepFunctionLibrary &library);

} // namespace rep
