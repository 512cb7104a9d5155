// The built-in worksheet functions of the BIFF8 format: index, name,
// argument counts, volatility and token classes, shared by both directions.
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/XlsError.h"
#include <QHash>
#include <vector>

namespace xls {

namespace {

// Expands a compact constant list into a dense vector addressed by function index, plus a hash
// from name to index. Both live in one TTable that is built the first time FuncData or
// FindFunction is called and is read-only afterwards. FindFunction turns a name into an index, and
// FuncData turns an index into the argument counts and token classes. Indexes the list doesn't
// mention still get an entry with a placeholder name, so in-range lookups need no separate test
// for gaps.
struct TEntry {
    // Used directly as a subscript into the dense vector, without a check, so it must lie in
    // 0..FunctionCount - 1. The rows need not be sorted, but if two rows had the same index the
    // later one would overwrite the earlier.
    int Index;
    const char *Name;
    // Equal values mean a fixed count, as for ROUND with 2 and 2. IF with 2 and 3 has an optional
    // last argument, and functions with an open-ended list stop at 30.
    int MinArgs, MaxArgs;
    // Plain integers keep the rows short; the constructor turns Volatile into a bool and narrows
    // ReturnClass to a byte, so ReturnClass has to stay within 0..255.
    int Volatile, ReturnClass;
    // Shorter than the argument count when the tail repeats. NPV has "VR": argument 1 is V and
    // arguments 2 to 30 are R. ROUND needs just "V" for both of its arguments, while SUMIF spells
    // out "RVR" because its classes alternate.
    const char *Params;
};

// Every worksheet function of the format; the other indexes are macro-sheet
// commands or unused.
const TEntry kFunctions[] = {
    {0, "COUNT", 0, 30, 0, 0, "R"},
    {1, "IF", 2, 3, 0, 1, "VRR"},
    {2, "ISNA", 1, 1, 0, 0, "V"},
    {3, "ISERROR", 1, 1, 0, 0, "V"},
    {4, "SUM", 0, 30, 0, 0, "R"},
    {5, "AVERAGE", 1, 30, 0, 0, "R"},
    {6, "MIN", 1, 30, 0, 0, "R"},
    {7, "MAX", 1, 30, 0, 0, "R"},
    {8, "ROW", 0, 1, 0, 0, "R"},
    {9, "COLUMN", 0, 1, 0, 0, "R"},
    {10, "NA", 0, 0, 0, 0, "-"},
    {11, "NPV", 2, 30, 0, 0, "VR"},
    {12, "STDEV", 1, 30, 0, 0, "R"},
    {13, "DOLLAR", 1, 2, 0, 0, "V"},
    {14, "FIXED", 1, 3, 0, 0, "V"},
    {15, "SIN", 1, 1, 0, 0, "V"},
    {16, "COS", 1, 1, 0, 0, "V"},
    {17, "TAN", 1, 1, 0, 0, "V"},
    {18, "ATAN", 1, 1, 0, 0, "V"},
    {19, "PI", 0, 0, 0, 0, "-"},
    {20, "SQRT", 1, 1, 0, 0, "V"},
    {21, "EXP", 1, 1, 0, 0, "V"},
    {22, "LN", 1, 1, 0, 0, "V"},
    {23, "LOG10", 1, 1, 0, 0, "V"},
    {24, "ABS", 1, 1, 0, 0, "V"},
    {25, "INT", 1, 1, 0, 0, "V"},
    {26, "SIGN", 1, 1, 0, 0, "V"},
    {27, "ROUND", 2, 2, 0, 0, "V"},
    {28, "LOOKUP", 2, 3, 0, 0, "VR"},
    {29, "INDEX", 2, 4, 0, 1, "RVVV"},
    {30, "REPT", 2, 2, 0, 0, "V"},
    {31, "MID", 3, 3, 0, 0, "V"},
    {32, "LEN", 1, 1, 0, 0, "V"},
    {33, "VALUE", 1, 1, 0, 0, "V"},
    {34, "TRUE", 0, 0, 0, 0, "-"},
    {35, "FALSE", 0, 0, 0, 0, "-"},
    {36, "AND", 1, 30, 0, 0, "R"},
    {37, "OR", 1, 30, 0, 0, "R"},
    {38, "NOT", 1, 1, 0, 0, "V"},
    {39, "MOD", 2, 2, 0, 0, "V"},
    {40, "DCOUNT", 3, 3, 0, 0, "RRR"},
    {41, "DSUM", 3, 3, 0, 0, "RRR"},
    {42, "DAVERAGE", 3, 3, 0, 0, "RRR"},
    {43, "DMIN", 3, 3, 0, 0, "RRR"},
    {44, "DMAX", 3, 3, 0, 0, "RRR"},
    {45, "DSTDEV", 3, 3, 0, 0, "RRR"},
    {46, "VAR", 1, 30, 0, 0, "R"},
    {47, "DVAR", 3, 3, 0, 0, "RRR"},
    {48, "TEXT", 2, 2, 0, 0, "V"},
    {49, "LINEST", 1, 4, 0, 2, "RRVV"},
    {50, "TREND", 1, 4, 0, 2, "RRRV"},
    {51, "LOGEST", 1, 4, 0, 2, "RRVV"},
    {52, "GROWTH", 1, 4, 0, 2, "RRRV"},
    {56, "PV", 3, 5, 0, 0, "V"},
    {57, "FV", 3, 5, 0, 0, "V"},
    {58, "NPER", 3, 5, 0, 0, "V"},
    {59, "PMT", 3, 5, 0, 0, "V"},
    {60, "RATE", 3, 6, 0, 0, "V"},
    {61, "MIRR", 3, 3, 0, 0, "RV"},
    {62, "IRR", 1, 2, 0, 0, "RV"},
    {63, "RAND", 0, 0, 1, 0, "-"},
    {64, "MATCH", 2, 3, 0, 0, "VRR"},
    {65, "DATE", 3, 3, 0, 0, "V"},
    {66, "TIME", 3, 3, 0, 0, "V"},
    {67, "DAY", 1, 1, 0, 0, "V"},
    {68, "MONTH", 1, 1, 0, 0, "V"},
    {69, "YEAR", 1, 1, 0, 0, "V"},
    {70, "WEEKDAY", 1, 2, 0, 0, "V"},
    {71, "HOUR", 1, 1, 0, 0, "V"},
    {72, "MINUTE", 1, 1, 0, 0, "V"},
    {73, "SECOND", 1, 1, 0, 0, "V"},
    {74, "NOW", 0, 0, 1, 0, "-"},
    {75, "AREAS", 1, 1, 0, 0, "R"},
    {76, "ROWS", 1, 1, 0, 0, "R"},
    {77, "COLUMNS", 1, 1, 0, 0, "R"},
    {78, "OFFSET", 3, 5, 1, 1, "RVVVV"},
    {82, "SEARCH", 2, 3, 0, 0, "V"},
    {83, "TRANSPOSE", 1, 1, 0, 2, "A"},
    {86, "TYPE", 1, 1, 0, 0, "V"},
    {97, "ATAN2", 2, 2, 0, 0, "V"},
    {98, "ASIN", 1, 1, 0, 0, "V"},
    {99, "ACOS", 1, 1, 0, 0, "V"},
    {100, "CHOOSE", 2, 30, 0, 1, "VR"},
    {101, "HLOOKUP", 3, 4, 0, 0, "VRRV"},
    {102, "VLOOKUP", 3, 4, 0, 0, "VRRV"},
    {105, "ISREF", 1, 1, 0, 0, "R"},
    {109, "LOG", 1, 2, 0, 0, "V"},
    {111, "CHAR", 1, 1, 0, 0, "V"},
    {112, "LOWER", 1, 1, 0, 0, "V"},
    {113, "UPPER", 1, 1, 0, 0, "V"},
    {114, "PROPER", 1, 1, 0, 0, "V"},
    {115, "LEFT", 1, 2, 0, 0, "V"},
    {116, "RIGHT", 1, 2, 0, 0, "V"},
    {117, "EXACT", 2, 2, 0, 0, "V"},
    {118, "TRIM", 1, 1, 0, 0, "V"},
    {119, "REPLACE", 4, 4, 0, 0, "V"},
    {120, "SUBSTITUTE", 3, 4, 0, 0, "V"},
    {121, "CODE", 1, 1, 0, 0, "V"},
    {124, "FIND", 2, 3, 0, 0, "V"},
    {125, "CELL", 1, 2, 1, 0, "VR"},
    {126, "ISERR", 1, 1, 0, 0, "V"},
    {127, "ISTEXT", 1, 1, 0, 0, "V"},
    {128, "ISNUMBER", 1, 1, 0, 0, "V"},
    {129, "ISBLANK", 1, 1, 0, 0, "V"},
    {130, "T", 1, 1, 0, 0, "R"},
    {131, "N", 1, 1, 0, 0, "R"},
    {140, "DATEVALUE", 1, 1, 0, 0, "V"},
    {141, "TIMEVALUE", 1, 1, 0, 0, "V"},
    {142, "SLN", 3, 3, 0, 0, "V"},
    {143, "SYD", 4, 4, 0, 0, "V"},
    {144, "DDB", 4, 5, 0, 0, "V"},
    {148, "INDIRECT", 1, 2, 1, 1, "VV"},
    {162, "CLEAN", 1, 1, 0, 0, "V"},
    {163, "MDETERM", 1, 1, 0, 0, "A"},
    {164, "MINVERSE", 1, 1, 0, 2, "A"},
    {165, "MMULT", 2, 2, 0, 2, "AA"},
    {167, "IPMT", 4, 6, 0, 0, "V"},
    {168, "PPMT", 4, 6, 0, 0, "V"},
    {169, "COUNTA", 1, 30, 0, 0, "R"},
    {183, "PRODUCT", 1, 30, 0, 0, "R"},
    {184, "FACT", 1, 1, 0, 0, "V"},
    {189, "DPRODUCT", 3, 3, 0, 0, "RRR"},
    {190, "ISNONTEXT", 1, 1, 0, 0, "V"},
    {193, "STDEVP", 1, 30, 0, 0, "R"},
    {194, "VARP", 1, 30, 0, 0, "R"},
    {195, "DSTDEVP", 3, 3, 0, 0, "RRR"},
    {196, "DVARP", 3, 3, 0, 0, "RRR"},
    {197, "TRUNC", 1, 2, 0, 0, "V"},
    {198, "ISLOGICAL", 1, 1, 0, 0, "V"},
    {199, "DCOUNTA", 3, 3, 0, 0, "RRR"},
    {204, "USDOLLAR", 1, 2, 0, 0, "V"},
    {205, "FINDB", 2, 3, 0, 0, "V"},
    {206, "SEARCHB", 2, 3, 0, 0, "V"},
    {207, "REPLACEB", 4, 4, 0, 0, "V"},
    {208, "LEFTB", 1, 2, 0, 0, "V"},
    {209, "RIGHTB", 1, 2, 0, 0, "V"},
    {210, "MIDB", 3, 3, 0, 0, "V"},
    {211, "LENB", 1, 1, 0, 0, "V"},
    {212, "ROUNDUP", 2, 2, 0, 0, "V"},
    {213, "ROUNDDOWN", 2, 2, 0, 0, "V"},
    {214, "ASC", 1, 1, 0, 0, "V"},
    {215, "DBCS", 1, 1, 0, 0, "V"},
    {216, "RANK", 2, 3, 0, 0, "VRV"},
    {219, "ADDRESS", 2, 5, 0, 0, "V"},
    {220, "DAYS360", 2, 3, 0, 0, "V"},
    {221, "TODAY", 0, 0, 1, 0, "-"},
    {222, "VDB", 5, 7, 0, 0, "V"},
    {227, "MEDIAN", 1, 30, 0, 0, "R"},
    {228, "SUMPRODUCT", 1, 30, 0, 0, "A"},
    {229, "SINH", 1, 1, 0, 0, "V"},
    {230, "COSH", 1, 1, 0, 0, "V"},
    {231, "TANH", 1, 1, 0, 0, "V"},
    {232, "ASINH", 1, 1, 0, 0, "V"},
    {233, "ACOSH", 1, 1, 0, 0, "V"},
    {234, "ATANH", 1, 1, 0, 0, "V"},
    {235, "DGET", 3, 3, 0, 0, "RRR"},
    {244, "INFO", 1, 1, 0, 0, "V"},
    {247, "DB", 4, 5, 0, 0, "V"},
    {252, "FREQUENCY", 2, 2, 0, 2, "RR"},
    {261, "ERROR.TYPE", 1, 1, 0, 0, "V"},
    {269, "AVEDEV", 1, 30, 0, 0, "R"},
    {270, "BETADIST", 3, 5, 0, 0, "V"},
    {271, "GAMMALN", 1, 1, 0, 0, "V"},
    {272, "BETAINV", 3, 5, 0, 0, "V"},
    {273, "BINOMDIST", 4, 4, 0, 0, "V"},
    {274, "CHIDIST", 2, 2, 0, 0, "V"},
    {275, "CHIINV", 2, 2, 0, 0, "V"},
    {276, "COMBIN", 2, 2, 0, 0, "V"},
    {277, "CONFIDENCE", 3, 3, 0, 0, "V"},
    {278, "CRITBINOM", 3, 3, 0, 0, "V"},
    {279, "EVEN", 1, 1, 0, 0, "V"},
    {280, "EXPONDIST", 3, 3, 0, 0, "V"},
    {281, "FDIST", 3, 3, 0, 0, "V"},
    {282, "FINV", 3, 3, 0, 0, "V"},
    {283, "FISHER", 1, 1, 0, 0, "V"},
    {284, "FISHERINV", 1, 1, 0, 0, "V"},
    {285, "FLOOR", 2, 2, 0, 0, "V"},
    {286, "GAMMADIST", 4, 4, 0, 0, "V"},
    {287, "GAMMAINV", 3, 3, 0, 0, "V"},
    {288, "CEILING", 2, 2, 0, 0, "V"},
    {289, "HYPGEOMDIST", 4, 4, 0, 0, "V"},
    {290, "LOGNORMDIST", 3, 3, 0, 0, "V"},
    {291, "LOGINV", 3, 3, 0, 0, "V"},
    {292, "NEGBINOMDIST", 3, 3, 0, 0, "V"},
    {293, "NORMDIST", 4, 4, 0, 0, "V"},
    {294, "NORMSDIST", 1, 1, 0, 0, "V"},
    {295, "NORMINV", 3, 3, 0, 0, "V"},
    {296, "NORMSINV", 1, 1, 0, 0, "V"},
    {297, "STANDARDIZE", 3, 3, 0, 0, "V"},
    {298, "ODD", 1, 1, 0, 0, "V"},
    {299, "PERMUT", 2, 2, 0, 0, "V"},
    {300, "POISSON", 3, 3, 0, 0, "V"},
    {301, "TDIST", 3, 3, 0, 0, "V"},
    {302, "WEIBULL", 4, 4, 0, 0, "V"},
    {303, "SUMXMY2", 2, 2, 0, 0, "A"},
    {304, "SUMX2MY2", 2, 2, 0, 0, "A"},
    {305, "SUMX2PY2", 2, 2, 0, 0, "A"},
    {306, "CHITEST", 2, 2, 0, 0, "A"},
    {307, "CORREL", 2, 2, 0, 0, "A"},
    {308, "COVAR", 2, 2, 0, 0, "A"},
    {309, "FORECAST", 3, 3, 0, 0, "VA"},
    {310, "FTEST", 2, 2, 0, 0, "A"},
    {311, "INTERCEPT", 2, 2, 0, 0, "A"},
    {312, "PEARSON", 2, 2, 0, 0, "A"},
    {313, "RSQ", 2, 2, 0, 0, "A"},
    {314, "STEYX", 2, 2, 0, 0, "A"},
    {315, "SLOPE", 2, 2, 0, 0, "A"},
    {316, "TTEST", 4, 4, 0, 0, "AAV"},
    {317, "PROB", 3, 4, 0, 0, "AAV"},
    {318, "DEVSQ", 1, 30, 0, 0, "R"},
    {319, "GEOMEAN", 1, 30, 0, 0, "R"},
    {320, "HARMEAN", 1, 30, 0, 0, "R"},
    {321, "SUMSQ", 1, 30, 0, 0, "R"},
    {322, "KURT", 1, 30, 0, 0, "R"},
    {323, "SKEW", 1, 30, 0, 0, "R"},
    {324, "ZTEST", 2, 3, 0, 0, "RV"},
    {325, "LARGE", 2, 2, 0, 0, "RV"},
    {326, "SMALL", 2, 2, 0, 0, "RV"},
    {327, "QUARTILE", 2, 2, 0, 0, "RV"},
    {328, "PERCENTILE", 2, 2, 0, 0, "RV"},
    {329, "PERCENTRANK", 2, 3, 0, 0, "RV"},
    {330, "MODE", 1, 30, 0, 0, "A"},
    {331, "TRIMMEAN", 2, 2, 0, 0, "RV"},
    {332, "TINV", 2, 2, 0, 0, "V"},
    {336, "CONCATENATE", 1, 30, 0, 0, "V"},
    {337, "POWER", 2, 2, 0, 0, "V"},
    {342, "RADIANS", 1, 1, 0, 0, "V"},
    {343, "DEGREES", 1, 1, 0, 0, "V"},
    {344, "SUBTOTAL", 2, 30, 0, 0, "VR"},
    {345, "SUMIF", 2, 3, 0, 0, "RVR"},
    {346, "COUNTIF", 2, 2, 0, 0, "RV"},
    {347, "COUNTBLANK", 1, 1, 0, 0, "R"},
    {350, "ISPMT", 4, 4, 0, 0, "V"},
    {351, "DATEDIF", 3, 3, 0, 0, "V"},
    {352, "DATESTRING", 1, 1, 0, 0, "V"},
    {353, "NUMBERSTRING", 2, 2, 0, 0, "V"},
    {354, "ROMAN", 1, 2, 0, 0, "V"},
    {358, "GETPIVOTDATA", 2, 30, 0, 0, "RV"},
    {359, "HYPERLINK", 1, 2, 0, 0, "V"},
    {360, "PHONETIC", 1, 1, 0, 0, "R"},
    {361, "AVERAGEA", 1, 30, 0, 0, "R"},
    {362, "MAXA", 1, 30, 0, 0, "R"},
    {363, "MINA", 1, 30, 0, 0, "R"},
    {364, "STDEVPA", 1, 30, 0, 0, "R"},
    {365, "VARPA", 1, 30, 0, 0, "R"},
    {366, "STDEVA", 1, 30, 0, 0, "R"},
    {367, "VARA", 1, 30, 0, 0, "R"},
};

// The constructor fills both containers in three passes whose order matters: placeholders first,
// then the real rows over them, then the name hash from the finished entries.
struct TTable {
    // Position equals function index. The vector is not resized after construction, which keeps
    // the references handed out by FuncData valid.
    std::vector<TCellFunctionData> Items;
    // Holds the placeholder names as well. They contain lower-case letters, so a lookup with an
    // upper-case name can't hit one.
    QHash<QString, int> ByName;
    TTable()
    {
        // Each entry starts from the defaults of TCellFunctionData: no arguments, not volatile,
        // value class and an empty ParamType. Gaps keep these values.
        Items.resize(FunctionCount);
        // Gives each slot its index and a unique name. Index 53 has no row in the list, so it
        // remains "NotAFunction53", while slot 4 is renamed to "SUM" in the next pass.
        for (int i = 0; i < FunctionCount; ++i) {
            Items[size_t(i)].Index = i;
            Items[size_t(i)].Name = QStringLiteral("NotAFunction%1").arg(i);
        }
        // Index is not copied here because the previous pass already set it from the slot's
        // position. For the row of SUBTOTAL this fills slot 344 with counts 2 and 30 and the
        // classes "VR".
        for (const TEntry &e : kFunctions) {
            TCellFunctionData &d = Items[size_t(e.Index)];
            d.Name = QString::fromLatin1(e.Name);
            d.MinArgCount = e.MinArgs;
            d.MaxArgCount = e.MaxArgs;
            d.Volatile = e.Volatile != 0;
            d.ReturnClass = quint8(e.ReturnClass);
            d.ParamType = QString::fromLatin1(e.Params);
        }
        // Must run after the names are final, or the hash would hold placeholders for real
        // functions. QHash::insert replaces an existing value, so counting down makes the lowest
        // index win if a name ever occurs twice.
        for (int i = FunctionCount - 1; i >= 0; --i) ByName.insert(Items[size_t(i)].Name, i);
    }
};

// Hands out the single shared instance; both public lookups go through it, so they see the same
// data.
const TTable &table()
{
    // A function-local static is constructed on the first call, and C++ guarantees that concurrent
    // first calls build it once. It also avoids depending on the initialization order of other
    // translation units.
    static const TTable t;
    return t;
}

} // namespace

// Returns a reference into the shared table, not a copy. An index in range that belongs to no
// listed function doesn't raise: it yields the placeholder entry with zero argument counts and an
// empty ParamType, unlike the "-" of a real function without parameters.
const TCellFunctionData &FuncData(int index)
{
    // The test comes before the cast to size_t, where -1 would become a huge subscript. Index 367
    // is the last one accepted and 368 raises.
    if (index < 0 || index >= FunctionCount) raiseIndex(index, QStringLiteral("Function name"), 0, FunctionCount - 1);
    return table().Items[size_t(index)];
}

// The match is exact and case-sensitive, so "SUM" gives 4 but "sum" gives -1. Callers have to test
// for -1 before passing the result to FuncData, which raises on it.
int FindFunction(const QString &upperName) { return table().ByName.value(upperName, -1); }

} // namespace xls
