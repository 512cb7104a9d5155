// The new-year initialisation without a window: fills the new edition's
// empty data folder from the previous year's one, named by paths (the
// program's data folder is never switched). Steps: lock the previous year
// in its own settings file; copy the settings, register, pages and
// enforcement documents; apply the previous year's purchases and sales to
// the copied pages; drop the buildings that left; carry the balances over.
#pragma once
#include "data/records/Debit.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace admin {

struct NewYearFolders {
    QString oldData; // the previous edition's data folder
    QString newData; // this edition's data folder
    QString program; // holds Temp and BirlovaLog.txt
};

struct NewYearChoice {
    bool balances = true; // "Preia lista de ramasite calculata la 1.ian.a.c."
    bool fees = true;     // "Preia taxele restante din anul trecut"
};

struct NewYearOutcome {
    bool completed = false;
    QString error;            // the message of the step that stopped the run
    int failedStatements = 0; // purchases and sales not applied
    QString logPath;          // where they are listed (written whole)
    QString logError;         // why the list could not be written, or empty
    QString leftover;         // the work folder that could not be removed, with the reason
};

class NewYearImport {
public:
    NewYearImport(NewYearFolders folders, int fiscalYear);

    // Told the caption of each step and its bar's maximum, then each advance.
    std::function<void(const QString &caption, int maximum)> onStep;
    std::function<void()> onAdvance;

    // Runs every step. A failing step other than a purchase or sale stops
    // the run, and the files the run replaced in the new folder are put
    // back as they were, so the register is empty again.
    NewYearOutcome run(const NewYearChoice &choice);

    // The files copied by the settings step and the register step.
    static const QStringList &settingsFiles();
    static const QStringList &registerFiles();

    // The UPDATE of one purchase or sale on its page in the new folder, or
    // an empty text when no pair has a quantity.
    static QString purchaseSaleStatement(const records::DebitRow &row, const QString &newFolder);
    QString logPath() const;

private:
    void lockPreviousYear();
    void copyFiles(const QStringList &names);
    void applyPurchasesAndSales(NewYearOutcome &out);
    void dropBuildingsThatLeft();
    void saveReplaced(const QString &backup);
    void putBackReplaced(const QString &backup);

    NewYearFolders m_f;
    int m_year;
    QStringList m_absent; // files the run creates in the new folder
};

} // namespace admin
