// The dbsql harness: CSV out with a header and empty NULLs, errors on
// standard error with exit code 1.
#include "support/TestSupport.h"
#include <gtest/gtest.h>

TEST(Dbsql, PrintsResultSetsAsCsvAndErrorsOnStderr)
{
    testsupport::ScratchHome home;
    const QString dbsql = QStringLiteral(BIRLOVA_BINARY_DIR "/tools/dbsql/dbsql");
    const QByteArray script =
        "CREATE TABLE \"t\" (A CHAR(10), N DECIMAL(6,2), D DATE)\n"
        "INSERT INTO \"t\" VALUES (\"a,\"\"b\", 1.5, \"01.02.2022\")\n"
        "\n"
        "INSERT INTO \"t\" VALUES (\"\xc8\x9b\xc4\x83\", NULL, NULL)\n"
        "SELECT * FROM \"t\"\n";
    auto ok = testsupport::run(dbsql, {home.path()}, script);
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out, QByteArray("A,N,D\n\"a,\"\"b\",1.5,01.02.2022\n\xc5\xa3\xc4\x83,,\n"));
    auto bad =
        testsupport::run(dbsql, {home.path()}, "SELECT * FROM \"t\"\nSELECT * FROM \"missing\"\nSELECT 1 FROM \"t\"\n");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.startsWith("error: ")) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains("missing")) << bad.err.toStdString();
    EXPECT_EQ(bad.out.count('\n'), 3); // the first result, then it stopped
}
