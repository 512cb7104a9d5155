// The expression evaluator and its functions, from tables of expressions
// and results, errors included; fields of datasets, environments,
// constants and aggregates.
#include "platform/Clock.h"
#include "reporting/expr/RepDataSource.h"
#include "reporting/expr/RepFunctions.h"
#include "reporting/expr/TRepEvEnvironment.h"
#include "reporting/expr/TRepEvaluator.h"
#include "reporting/expr/TRepFunctionLibrary.h"
#include "reporting/page/RepError.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace rep;
using K = TRepEvResultKind;

namespace {
// Expected result written as kind letter and text: I 14, F 3.5, S abc,
// B True, E message.
QString show(const TRepEvResultRec &r)
{
    switch (r.Kind) {
    case K::rkInteger: return "I " + QString::number(r.IntResult);
    case K::rkFloat: return "F " + FloatToText(r.FloatResult);
    case K::rkString: return "S " + r.StrResult;
    case K::rkBoolean: return r.BoolResult ? "B True" : "B False";
    // For an error, StrResult carries the message.
    default: return "E " + r.StrResult;
    }
}

// Evaluates a text once with a fresh evaluator. The datasets and the environment are set before
// PrepareExpression so that names can be found there. The result is turned into text before the
// expression is unprepared.
QString eval(const QString &text, RepDataSourceList *ds = nullptr, TRepEvEnvironment *env = nullptr)
{
    TRepEvaluator e;
    e.AttachDataSets(ds);
    e.Environment = env;
    e.PrepareExpression(text);
    QString r = show(e.Result());
    e.UnprepareExpression();
    return r;
}

struct Row {
    const char *expr;
    const char *expected;
};

// A dataset with one record held in memory. A field has a text and a number; the integer, float
// and boolean readings all come from the number, and a nonzero one is true.
class FakeData : public RepDataSource {
public:
    struct Field {
        QString name;
        RepFieldKind kind;
        QString text;
        double number;
    };
    FakeData(QString name, std::vector<Field> fields) : m_name(std::move(name)), m_fields(std::move(fields)) {}
    QString Name() const override { return m_name; }
    // Ignores case and returns the first match, or -1. The accessors below index the vector
    // directly, so they must be given an index found here.
    int FieldIndex(const QString &n) const override
    {
        for (int i = 0; i < int(m_fields.size()); ++i)
            if (m_fields[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    QString FieldName(int i) const override { return m_fields[i].name; }
    RepFieldKind FieldKind(int i) const override { return m_fields[i].kind; }
    QString AsString(int i) const override { return m_fields[i].text; }
    std::int32_t AsInteger(int i) const override { return std::int32_t(m_fields[i].number); }
    double AsFloat(int i) const override { return m_fields[i].number; }
    bool AsBoolean(int i) const override { return m_fields[i].number != 0; }
private:
    QString m_name;
public:
    // Public so that a test can change the record under a prepared expression.
    std::vector<Field> m_fields;
};
} // namespace

TEST(TRepEvaluator, OperatorsAndLiterals)
{
    // Division gives a float even when it comes out whole: 24 / 4 * 2 is F 12. Integer sums wrap
    // at 32 bits, while a literal too large for them becomes a float. A sign splits a number even
    // after its E, so 1E-5 fails at "1E" and 1E5 is fine. A doubled quote stays doubled in the
    // text. AND and OR work bitwise on integers: 6 and 3 is 2, 6 or 3 is 7. An error in either
    // operand becomes the result of the whole expression.
    const Row rows[] = {
        {"2 + 3 * 4", "I 14"},
        {"10 - 4 - 3", "I 3"},
        {"10 - 4 + 3", "I 9"},
        {"24 / 4 * 2", "F 12"},
        {"7 / 2", "F 3.5"},
        {"7 / 0", "E Cannot divide by 0"},
        {"7.0 / 0.0", "E Cannot divide by 0"},
        {"(2 + 3) * 4", "I 20"},
        {"-5 + 2", "I -3"},
        {"+5", "I 5"},
        {"2147483647 + 1", "I -2147483648"},
        {"1 = 1", "B True"},
        {"1 <> 1", "B False"},
        {"2 <= 1", "B False"},
        {"2 >= 2", "B True"},
        {"1.5 > 1", "B True"},
        {"'abc' < 'abd'", "B True"},
        {"'ab' < 'abc'", "B True"},
        {"'B' < 'a'", "B True"},
        {"'abc' = 'ABC'", "B False"},
        {"'a' + 1", "S a1"},
        {"'x' + 2.5", "S x2.5"},
        {"'v' + TRUE", "S vTrue"},
        {"1 + 2.5", "F 3.5"},
        {"'a' - 'b'", "E Cannot subtract string expressions"},
        {"'a' * 2", "E Cannot multiply string expressions"},
        {"TRUE + FALSE", "E Cannot add boolean expressions"},
        {"TRUE < FALSE", "E Operator < is not compatible with boolean expressions"},
        {"TRUE = TRUE", "B True"},
        {"TRUE and FALSE", "B False"},
        {"FALSE OR TRUE", "B True"},
        {"6 and 3", "I 2"},
        {"6 or 3", "I 7"},
        {"1.5 or 2.5", "E Operator OR is not compatible with numeric expressions"},
        {"'a' and 'b'", "E Operator AND is not compatible with string expressions"},
        {"'it''s'", "S it''s"},
        {"''", "S "},
        {"", "S  "},
        {"1E5", "F 100000"},
        {"2.5E+3", "E Illegal character in numeric contant \"2.5E\""},
        {"2.5E3", "F 2500"},
        {"1E-5", "E Illegal character in numeric contant \"1E\""},
        {"12ab", "E Illegal character in numeric contant \"ab\""},
        {"1.2.3", "E Illegal character in numeric contant \"1.2.3\""},
        {"3000000000", "F 3000000000"},
        {"'abc", "E Missing '"},
        {"(1 + 2", "E Missing )"},
        {"[NUME", "E Missing ]"},
        {"#x", "E Error in expression : #x"},
        {"1 +", "E Illegal character in numeric contant \" +\""},
        {"1 + ", "E Error in expression :  "},
        {"2 * (3 + )", "E Error in expression :  "},
        {"not TRUE", "B False"},
        {"NOT (1 = 2)", "B True"},
        {"not 1", "E Invalid use of NOT"},
        {"1 = 1 = 1", "E Illegal character in numeric contant \" = 1\""},
        {"A = B = C", "E Unknown function : A"},
        {"aorb", "E Unknown function : AORB"},
        {"SUM(X", "E Unknown function : "},
        {"FOO(1)", "E Unknown function : FOO"},
        {"[Foo]", "E Unknown function : Foo"},
        {"'a' + (1 / 0)", "E Cannot divide by 0"},
        {"(1 / 0) + 'a'", "E Cannot divide by 0"},
        {"'" + QByteArray(300, 'x') + "'", ""}, // checked below
    };
    for (const Row &r : rows) {
        if (!*r.expected) continue;
        EXPECT_EQ(eval(QString::fromUtf8(r.expr)).toStdString(), r.expected) << r.expr;
    }
    // A text of 300 characters is cut to 255; the other two are the "S " that show puts in front.
    EXPECT_EQ(eval("'" + QString(300, 'x') + "'").size(), 2 + 255);
}

TEST(TRepEvaluator, BuiltInFunctions)
{
    // Fixes the date that DATE returns for as long as this object lives.
    platform::ScopedToday today(QDate(2022, 3, 15));
    // INT and DIV cut toward zero, so INT(-3.7) and DIV(-7, 2) are both -3, and FRAC keeps the
    // sign. DIV(7.5, 2) gives 4 because 7.5 is rounded to 8 before dividing. COPY counts from 1,
    // takes a start of 0 as 1, and stops at the end of the text. IF does not report an error in
    // the branch it leaves out. COUNT and SUM stay at 0 because eval never calls Accumulate.
    const Row rows[] = {
        {"TRUE", "B True"},
        {"FALSE()", "B False"},
        {"TRUE(1)", "E Too many arguments"},
        {"IF(1 < 2, 'da', 'nu')", "S da"},
        {"IF(FALSE, 1, 2.5)", "F 2.5"},
        {"IF(FALSE, 1 / 0, 2)", "I 2"},
        {"IF(1, 2, 3)", "E Wrong arguments for IF"},
        {"IF(TRUE, 1)", "E Wrong arguments for IF"},
        {"TYPEOF(1)", "S INTEGER"},
        {"typeof(1.5)", "S FLOAT"},
        {"TYPEOF('a')", "S STRING"},
        {"TYPEOF(TRUE)", "S BOOLEAN"},
        {"TYPEOF(1/0)", "S ERROR"},
        {"TYPEOF(1, 2)", "E Wrong arguments for TypeOf"},
        {"INT(-3.7)", "I -3"},
        {"INT(5)", "I 5"},
        {"INT('a')", "E Wrong arguments for INT"},
        {"FRAC(-2.5)", "F -0.5"},
        {"FRAC(4)", "F 0"},
        {"SQRT(16)", "F 4"},
        {"SQRT(-1)", "E Invalid argument to SQRT function"},
        {"DIV(7.5, 2)", "I 4"},
        {"DIV(6.5, 2)", "I 3"},
        {"DIV(-7, 2)", "I -3"},
        {"DIV(1, 0)", "E Division by Zero"},
        {"DIV('a', 1)", "E Wrong arguments for DIV"},
        {"STR(12)", "S 12"},
        {"STR(2.25)", "S 2.25"},
        {"STR(1 = 1)", "S True"},
        {"STR('a')", "E Conversion error"},
        {"UPPER('abc')", "S ABC"},
        {"LOWER('AbC')", "S abc"},
        {"UPPER(1/0)", "E Cannot divide by 0"},
        {"UPPER()", "E Missing argument for UPPER"},
        {"LOWER('a', 'b')", "E Missing argument for LOWER"},
        {"PRETTY('iON pOPESCU')", "S Ion popescu"},
        {"PRETTY('')", "S "},
        {"PRETTY()", "E Missing argument for PRETTY"},
        {"COPY('Birlova', 0, 3)", "S Bir"},
        {"COPY('Birlova', 5, 10)", "S ova"},
        {"COPY('Birlova', 9, 2)", "S "},
        {"COPY('Birlova', 1, 2.0)", "E Wrong arguments for COPY"},
        {"COPY('a, b', 1, 4)", "S a, b"},
        {"DATE", "S 15.03.2022"},
        {"FORMATNUMERIC('0.00', 3.14159)", "S 3.14"},
        {"FORMATNUMERIC('#,##0.00', 1234567.891)", "S 1,234,567.89"},
        {"FORMATNUMERIC('#.##', 0.5)", "S .5"},
        {"FORMATNUMERIC('000', 7)", "S 007"},
        {"FORMATNUMERIC('0.00 lei',-2)", "S -2.00 lei"},
        {"FORMATNUMERIC('0;(0)',-5)", "S (5)"},
        {"FORMATNUMERIC('0', -5)", "E Wrong arguments for FORMATNUMERIC"}, // " -5" splits at its minus
        {"FORMATNUMERIC('0.00E+00', 12345)", "S 1.23E+04"},
        {"FORMATNUMERIC('\"x', 1)", "E Invalid format or value specified"},
        {"FORMATNUMERIC(1, 1)", "E Wrong arguments for FORMATNUMERIC"},
        {"COUNT(1)", "E COUNT - Too many arguments"},
        {"COUNT", "I 0"},
        {"SUM(5)", "I 0"},
    };
    for (const Row &r : rows) EXPECT_EQ(eval(r.expr).toStdString(), r.expected) << r.expr;
    // Only the length is checked, as the time of day changes: "S " and eight characters such as
    // 10:20:30.
    EXPECT_EQ(eval("TIME").size(), 2 + 8);
}

TEST(TRepEvaluator, LibraryHoldsTheBuiltInsInOrder)
{
    // The order matters as well as the names, because the lookups below go by position: IF is 0,
    // DIV is 18, and 21 is one past the end. A function added to the library needs its place here
    // and a new count.
    const char *names[] = {"IF",    "STR", "UPPER", "LOWER", "PRETTY", "TIME",    "DATE",
                           "COPY",  "SUM", "COUNT", "MAX",   "MIN",    "AVERAGE", "TRUE",
                           "FALSE", "INT", "FRAC",  "SQRT",  "DIV",    "TYPEOF",  "FORMATNUMERIC"};
    TRepFunctionLibrary &lib = ReportFunctionLibrary();
    ASSERT_EQ(lib.Count(), 21);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(lib.EntryAt(i)->Name, names[i]);
    EXPECT_EQ(lib.EntryAt(21), nullptr);
    // A bar separates the call form from the explanation.
    EXPECT_EQ(lib.EntryAt(18)->Description, "DIV(<X>, <Y>) | Integer division of <X> by <Y>");
    EXPECT_EQ(lib.EntryAt(0)->Data, "5BVV");
}

TEST(TRepEvaluator, FieldsOfTheRunsDatasets)
{
    FakeData sheet("FISA", {{"GRUPA", RepFieldKind::String, "Impozit pe cladiri", 0},
                            {"SUMA", RepFieldKind::Float, "", 12.5},
                            {"NR", RepFieldKind::Integer, "", 7},
                            {"PLATIT", RepFieldKind::Boolean, "", 1},
                            {"DATA", RepFieldKind::Date, "31.03.2022", 0},
                            {"OBS", RepFieldKind::Unknown, "", 0}});
    FakeData other("ALT", {{"NR", RepFieldKind::Integer, "", 99}});
    // ALT comes first and also has an NR field, so the bare name NR gives 99 and FISA.NR is needed
    // to reach the 7.
    RepDataSourceList list{&other, &sheet};
    // A date field reads as text, and a field of unknown kind gives an error result. "NR = B = C"
    // splits at the first equals sign only, so the whole of "B = C" is looked up as one name. NOT
    // needs no blank after it, unlike OR, which is not recognised inside "aorb".
    const Row rows[] = {
        {"GRUPA", "S Impozit pe cladiri"},
        {"grupa", "S Impozit pe cladiri"},
        {"SUMA * 2", "F 25"},
        {"NR", "I 99"},
        {"FISA.NR + 1", "I 8"},
        {"fisa.nr", "I 7"},
        {"[FISA.SUMA]", "F 12.5"},
        {"PLATIT", "B True"},
        {"DATA", "S 31.03.2022"},
        {"OBS", "E Field OBS is of unknown type"},
        {"NIMIC.NR", "E Unknown function : NIMIC.NR"},
        {"UPPER(GRUPA)", "S IMPOZIT PE CLADIRI"},
        {"NR = B = C", "E Unknown function : B = C"},
        {"NOTA", "E Invalid use of NOT"}, // NOT applied to A
    };
    for (const Row &r : rows) EXPECT_EQ(eval(r.expr, &list).toStdString(), r.expected) << r.expr;
    // With no datasets attached the same name is unknown; fields are found only through the
    // evaluator's own list.
    EXPECT_EQ(eval("GRUPA"), "E Unknown function : GRUPA");

    // a prepared expression reads the current record each time
    TRepEvaluator e;
    e.AttachDataSets(&list);
    e.PrepareExpression("GRUPA");
    sheet.m_fields[0].text = "Alte taxe";
    EXPECT_EQ(show(e.Result()), "S Alte taxe");
}

TEST(TRepEvaluator, UnpreparedRaises)
{
    TRepEvaluator e;
    try {
        TRepEvResultRec r;
        // This misuse is thrown, while faults in an expression come back as error results. FAIL is
        // reached only if nothing is thrown.
        e.GetResult(r);
        FAIL();
    } catch (const ERepError &err) {
        EXPECT_EQ(err.message(), "Evaluator not prepared");
    }
}

TEST(TRepEvEnvironment, ReportFunctionsAndConstants)
{
    auto env = TRepEvEnvironment::CreateReportFunctions();
    ASSERT_EQ(env->Count(), 3);
    EXPECT_EQ(env->Name(0), "PAGENUMBER");
    // Constants can be found only between PrepareFunctions and UnprepareFunctions.
    EXPECT_EQ(env->FindConstant("PAGENUMBER"), nullptr); // not prepared
    GetGlobalEnvironment().PrepareFunctions();
    env->PrepareFunctions();
    // Storing changes the value an entry yields but not its expression: WriteExpressions below
    // still gives "0" for PAGENUMBER.
    TRepEvEnvironment::StoreIntegerConstant(env->FindConstant("PAGENUMBER"), 3);
    TRepEvEnvironment::StoreStringConstant(env->FindConstant("REPORTTITLE"), "Fisa");
    EXPECT_EQ(eval("PAGENUMBER + 1", nullptr, env.get()), "I 4");
    EXPECT_EQ(eval("'Titlu: ' + REPORTTITLE", nullptr, env.get()), "S Titlu: Fisa");
    EXPECT_EQ(eval("COLUMNNUMBER", nullptr, env.get()), "I 0");
    // A stored constant brings its own kind, so an entry that was an integer now yields a float.
    TRepEvEnvironment::StoreConstant(env->FindConstant("COLUMNNUMBER"), TRepEvResultRec::Float(1.5));
    EXPECT_EQ(eval("COLUMNNUMBER", nullptr, env.get()), "F 1.5");

    // An entry added after PrepareFunctions can be used at once, in any letter case, and may call
    // other entries: 3 * 2 = 6.
    env->AddUserFunction("dublu", "PAGENUMBER * 2");
    EXPECT_EQ(eval("DUBLU", nullptr, env.get()), "I 6");
    // The function names itself. Evaluation ends with an error result instead of recursing without
    // end.
    env->AddUserFunction("bucla", "BUCLA + 1");
    EXPECT_EQ(eval("bucla", nullptr, env.get()), "E Recursive calls not allowed");
    TRepEvResultRec r;
    env->EvaluateEntry("Dublu", r);
    EXPECT_EQ(show(r), "I 6");
    // An unknown name sets an error result and does not throw.
    env->EvaluateEntry("NIMIC", r);
    EXPECT_EQ(r.Kind, K::rkError);
    env->RemoveUserFunction("DUBLU");
    EXPECT_EQ(env->IndexOf("DUBLU"), -1);

    // The three report entries come first, in their own order, then the user function that is
    // left; DUBLU was removed above.
    EXPECT_EQ(env->WriteExpressions(), QStringList({"0", "0", "''", "BUCLA + 1"}));
    env->UnprepareFunctions();
    EXPECT_EQ(env->FindConstant("PAGENUMBER"), nullptr);
    // Balances the PrepareFunctions call made on the global environment earlier in this test.
    GetGlobalEnvironment().UnprepareFunctions();
}

TEST(TRepEvEnvironment, GlobalEntries)
{
    // The value depends on the run, so it is compared with a second reading of itself. This shows
    // that it is a string and that it does not change between two calls.
    EXPECT_EQ(eval("AppStartDate"), "S " + eval("AppStartDate").mid(2));
    EXPECT_TRUE(eval("AppStartDate").contains(QRegularExpression("^S \\d\\d\\.\\d\\d\\.\\d{4}$")));
    EXPECT_TRUE(eval("AppStartTime").contains(QRegularExpression("^S \\d\\d:\\d\\d:\\d\\d$")));
    EXPECT_TRUE(eval("AppName").startsWith("S "));
}

TEST(TRepEvaluator, Aggregates)
{
    // The values are expressions, fed in one at a time as V. An expected "E" accepts any error
    // message.
    struct Case {
        const char *expr;
        std::vector<const char *> values;
        const char *expected;
    };
    const Case cases[] = {
        {"SUM(V)", {"1", "2", "3"}, "I 6"},
        {"SUM(V)", {"1.5", "2"}, "F 3.5"},
        {"SUM(V)", {"'a'"}, "E"},
        {"AVERAGE(V)", {"1", "2", "3"}, "F 2"},
        {"MAX(V)", {"'b'", "'c'", "'a'"}, "S c"},
        {"MIN(V)", {"FALSE", "TRUE"}, "B False"},
        {"MIN(V)", {"3", "1.5", "2"}, "F 1.5"},
        {"MAX(V)", {"3", "7", "2"}, "I 7"},
        {"COUNT", {"0", "0", "0", "0"}, "I 4"},
        {"SUM(V) + 1", {"1", "2"}, "I 4"},
    };
    for (const Case &c : cases) {
        auto env = std::make_unique<TRepEvEnvironment>();
        // The "0" only gives V an entry whose constant can be overwritten. PrepareFunctions must
        // follow, since FindConstant returns null without it.
        env->AddUserFunction("V", "0");
        env->PrepareFunctions();
        TRepEvaluator e;
        e.Environment = env.get();
        e.PrepareExpression(c.expr);
        EXPECT_TRUE(e.HasAggregates());
        for (const char *v : c.values) {
            TRepEvaluator val;
            // A second evaluator turns the text into a typed value, so "'b'" arrives as a string
            // and "1.5" as a float.
            val.PrepareExpression(v);
            // The value, a text too, goes into the entry's constant.
            TRepEvEnvironment::StoreConstant(env->FindConstant("V"), val.Result());
            // Must come after the store, because it takes in the value V has at this moment. COUNT
            // needs no argument and counts these calls.
            e.Accumulate();
        }
        // The part outside the aggregate is applied once, to the total: for values 1 and 2, SUM(V)
        // + 1 is 3 + 1 = 4, not 5.
        QString got = show(e.Result());
        if (QString(c.expected) == "E") {
            EXPECT_TRUE(got.startsWith("E ")) << c.expr << " " << got.toStdString();
        } else {
            EXPECT_EQ(got, c.expected) << c.expr;
        }
        e.ResetElements();
        if (!QString(c.expr).contains('+')) {
            // A reset aggregate is integer 0 whatever kind it held before, even after MAX over
            // strings; only AVERAGE gives a float 0. The case with "+ 1" is left out because its
            // constant would still be added.
            EXPECT_EQ(show(e.Result()), QString(c.expr).startsWith("AVERAGE") ? "F 0" : "I 0") << c.expr;
        }
        env->UnprepareFunctions();
    }
}

// An entry removed or replaced while an expression that names it stays
// prepared is an error there, never a read of the freed entry.
TEST(TRepEvaluator, AFunctionRemovedUnderAPreparedExpressionIsAnError)
{
    for (bool replace : {false, true}) {
        // Declared before the evaluators, so it outlives them and their Environment pointers stay
        // valid.
        TRepEvEnvironment env;
        env.AddUserFunction("V", "2");
        env.PrepareFunctions();
        TRepEvaluator e;
        e.Environment = &env;
        e.PrepareExpression("V + 1");
        EXPECT_EQ(show(e.Result()), "I 3");
        env.RemoveUserFunction("V");
        if (replace) env.AddUserFunction("V", "5");
        // The prepared expression stays tied to the entry it found at preparation. A new V of the
        // same name does not take its place, so this is an error in both rounds.
        EXPECT_TRUE(show(e.Result()).startsWith("E ")) << replace;
        TRepEvaluator again;
        again.Environment = &env;
        // Preparing again looks the name up afresh and finds the new V, 5 + 1 = 6, or nothing if
        // it was only removed.
        again.PrepareExpression("V + 1");
        EXPECT_EQ(show(again.Result()), replace ? "I 6" : "E Unknown function : V") << replace;
        env.UnprepareFunctions();
    }
}

TEST(TRepEvaluator, ParsingHelpers)
{
    EXPECT_EQ(StripBlanks("  a b  "), "a b");
    // A text of blanks keeps one blank, while an empty one stays empty.
    EXPECT_EQ(StripBlanks("   "), " ");
    EXPECT_EQ(StripBlanks(""), "");
    // Quoted and bracketed parts stay as they are; only operators at the outer level change.
    // Swapping signs is what allows the rest after a minus to be taken as one group: 10 - 4 - 3
    // equals 10 - (4 + 3).
    EXPECT_EQ(SwapOperators("b+c-'x-y'+(d-e)", '+', '-'), "b-c+'x-y'-(d-e)");
    // Returns the zero-based place of the first comma outside quotes and brackets. A comma with
    // nothing after it does not count, so "abc," gives -1.
    EXPECT_EQ(FindArgumentSeparator("'a,b',(1,2),3"), 5);
    EXPECT_EQ(FindArgumentSeparator("(1,2)+'a,b',3"), 11);
    EXPECT_EQ(FindArgumentSeparator("abc,"), -1);
}
