// The engine's messages reach the clerk in Romanian once the program's
// catalogue is installed, the storage's finished texts too: their file
// names and numbers kept, the system's reason and a nested message put into
// Romanian in turn; without the catalogue they stay as written.
#include "platform/db/EngineMessages.h"
#include "platform/db/Value.h"
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(EngineMessages, StorageTextsReadInRomanianWithTheirArguments)
{
    const char *const messages[][2] = {
        {"table Gospodar.dbf is damaged: the file is too short",
         "tabela Gospodar.dbf este deteriorata: fisierul este prea scurt"},
        {"table Datorii.dbf is damaged: the file is shorter than its 12 records",
         "tabela Datorii.dbf este deteriorata: fisierul este mai scurt decat cele 12 inregistrari ale sale"},
        {"cannot write table SoldCalc.dbf: No space left on device; the changes were undone",
         "nu pot scrie tabela SoldCalc.dbf: nu mai este loc pe disc; modificarile au fost anulate"},
        {"cannot remove the journal of Debit.dbf: Permission denied",
         "nu pot sterge jurnalul tabelei Debit.dbf: accesul nu este permis"},
        {"table Pag2.dbf cannot be opened: its rollback journal Pag2.dbf-journal is damaged (original size 900 for a "
         "table of 300 bytes); the table and the journal are left as they are",
         "tabela Pag2.dbf nu poate fi deschisa: jurnalul sau de refacere Pag2.dbf-journal este deteriorat (marimea "
         "initiala 900 pentru o tabela de 300 octeti); tabela si jurnalul au fost lasate asa cum sunt"},
        {"the tables are no longer written after an error (table Chitante.dbf is in use (locked by another user)); "
         "they are repaired when opened again",
         "tabelele nu mai sunt scrise dupa o eroare (tabela Chitante.dbf este folosita (blocata de alt utilizator)); "
         "vor fi reparate la urmatoarea deschidere"},
        {"the value 12345678 does not fit column SUMA N(7,0) of table Chit.dbf",
         "valoarea 12345678 nu incape in coloana SUMA N(7,0) din tabela Chit.dbf"},
        {"table U1.dbf already exists", "tabela U1.dbf exista deja"},
        {"Gospodar.dbf: an unforeseen message", "Gospodar.dbf: an unforeseen message"},
    };
    for (const auto &m : messages) EXPECT_EQ(db::DbError(QString::fromUtf8(m[0])).message(), m[0]);

    QTranslator romanian;
    ASSERT_TRUE(romanian.load(QStringLiteral(":/translations/birlova_ro.qm")));
    QCoreApplication::installTranslator(&romanian);
    for (const auto &m : messages) {
        const db::DbError e(QString::fromUtf8(m[0]));
        EXPECT_EQ(e.message(), QString::fromUtf8(m[1])) << m[0];
        EXPECT_STREQ(e.what(), m[1]);
    }
    // A message the code writes through the catalogue is not read again.
    EXPECT_EQ(
        db::DbError(QCoreApplication::translate("db", "Unknown column %1 in table %2").arg("ROL", "T.dbf")).message(),
        "Coloana ROL nu exista in tabela T.dbf");
    QCoreApplication::removeTranslator(&romanian);
}

} // namespace
