// A document filled from an RTF template of the data folder into Temp and
// opened (the payment window's inspection notice and commitment, a vehicle
// file's minutes): written whole, and opened only once it is.
#pragma once
#include <QString>
#include <QVector>
#include <utility>

namespace core {

using TemplatePairs = QVector<std::pair<QString, QString>>;

// Fills <data>/<templateBase>.rtf once with the pairs into the first free
// Temp/<prefix><n>.rtf and opens it. Returns the file, or empty with
// `problem` set: the template is missing, or the document could not be
// written (the file and the system's reason); nothing is then opened.
QString WriteTemplateDocument(const QString &templateBase, const QString &prefix, const TemplatePairs &pairs,
                              QString *problem);

} // namespace core
