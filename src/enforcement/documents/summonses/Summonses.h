// Summonses with their executory titles: the pending summons that blocks a
// new one, the summons row and its lines written and deleted each in one
// engine transaction, and the document "Somatie - Titlu executoriu" filled
// from Titlu.rtf into SomTit<n>.rtf of the program folder.
#pragma once
#include "data/records/Gospodar.h"
#include "data/records/Somatii.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace enforcement {

class TFInstiintari;

// Numbered lines and groups filled in the documents ("  -" after the last).
inline constexpr int SummonsKeyCount = 300;
// Lines the shipped summons form holds without a question.
inline constexpr int SummonsFormLines = 20;

// A confirmed (DATACONF above 1000) summons of the taxpayer that is not
// annulled.
std::optional<records::SummonsRow> BlockingSummons(qint64 idgos);

// Writes the summons (IDSOM from SERVER/IDSOM, ANULAT "NU", DATACONF 0) and
// the lines of the detail table (SomDet.dbf layout) in one transaction,
// with logAction (when given) its line in the data folder's log, roll the
// taxpayer's (core::LoggedChange), this computer's line after it; stores
// the operator's NRSOM as number + 1. Returns the new IDSOM.
qint64 InsertSummons(const records::TaxpayerRecord &t, qint64 number, const QDate &date, qint64 total,
                     const QString &detailPath, const QString &logAction = QString());
// The tables a summons's addition and removal write: its lines and its row.
QStringList SummonsTables();
// Deletes the summons and its lines in one transaction.
void DeleteSummons(qint64 idsom);
// Lines of a detail table.
int DetailLineCount(const QString &detailPath);

// The document of the summons IDSOM. False (and a message) when the
// template is missing or no numbered name is free; false silently when the
// summons does not exist. `written` gets the document's path.
bool MakeSummonsTitle(TFInstiintari &w, qint64 idsom, QString *written = nullptr);

// The town hall's header pairs shared by the summons and garnishments.
void AddTownHallPairs(TFInstiintari &w);
// The messages of a document that cannot be written.
QString MissingTemplateText(const QString &path);
QString NoFreeNameText(const QString &base);

} // namespace enforcement
