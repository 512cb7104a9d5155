// The F2201 enforcement file for the tax agency: one "persoane" element per
// person (code and type) with a summons of the period that is not annulled,
// written to F2201.xml in a chosen folder. A summoned taxpayer without a valid
// personal or fiscal code (CNP or CUI) is left out of the file, which the
// agency would refuse, and listed to the clerk.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace enforcement::documents {

struct F2201Person {
    QString cif;        // CNP of the summonses
    QString personType; // TIP: "FIZICA", "JURIDICA"
    qint64 dossier = 0; // the greatest NR in the period
    QDate dossierDate;  // the date of that summons (the latest when several carry it)
};

// The persons of the period's summonses that are not annulled, in ascending
// order of their dossier number; those without a valid code are left out and,
// when leftOut is given, listed there once each ("ROL 12 - POPESCU ION, cod
// \"\"").
QVector<F2201Person> F2201Persons(const QDate &from, const QDate &to, QStringList *leftOut = nullptr);

// Trunc((day number with fraction - year) x 10,000,000) for the request id.
QString F2201RequestId(const QDateTime &now);

// The document's bytes for a folder (the schema location names it).
QByteArray F2201Document(const QString &folder, const QVector<F2201Person> &persons, const QString &townHallCode,
                         const QDateTime &now);

// Writes folder + "/F2201.xml" through a temporary name in the folder, so
// that an earlier file stays whole when writing fails; the error text or
// empty.
QString WriteF2201(const QString &folder, const QByteArray &document);

// "F.2201 - ANAF" after the period dialog: the summonses of the period, the
// folder asked from chooseFolder (empty: cancelled), the file and its
// messages. True when the file was written.
bool MakeF2201Xml(const QDate &from, const QDate &to, const std::function<QString()> &chooseFolder,
                  const QDateTime &now);

} // namespace enforcement::documents
