// The built-in function table of formula tokens: 368 entries by index,
// with names, argument counts and token classes.
#pragma once
#include <QString>

namespace xls {

inline constexpr int FunctionCount = 368;

struct TCellFunctionData {
    int Index = 0;
    QString Name; // upper case
    int MinArgCount = 0, MaxArgCount = 0;
    bool Volatile = false;
    quint8 ReturnClass = 0; // 0 value, 1 reference, 2 array
    QString ParamType;      // one letter per parameter (V, R, A), the last repeating; "-" for none
};

// Raises the index message for an index outside 0..367.
const TCellFunctionData &FuncData(int index);
// Index of the function of that upper-case name, or -1.
int FindFunction(const QString &upperName);

} // namespace xls
