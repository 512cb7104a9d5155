// The tax decisions of the year in batch: one page per taxpayer of the
// chosen type, village and roll-number interval whose total is at least
// 1 leu, in one RTF document of the temp folder, opened at the end.
#pragma once
#include "enforcement/documents/declarations/TSelROL.h"
#include <QString>
#include <QStringList>

namespace enforcement {

class TFInstiintari;

struct DeclarationRun {
    QString document;    // the RTF written ("" when none)
    int written = 0;     // decisions written
    QStringList tooLong; // roll numbers whose lines did not fit the form
};

// The number of obligation rows of a template: the highest k with
// "[Cat" + k + "]" in it, without regard to case.
int TemplateLineCount(const QString &templatePath);

// Writes the decisions; nothing is written to the tables.
DeclarationRun MakeTaxDeclarations(TFInstiintari &w, const DeclarationChoice &choice);

} // namespace enforcement
