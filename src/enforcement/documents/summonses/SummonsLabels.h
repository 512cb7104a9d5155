// The four labels the summons dialogs share: name, roll, number and date.
#pragma once
#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

namespace enforcement::documents {

struct RegisterSummons;

void addSummonsLabels(QWidget *dialog, QFormLayout *form, QLabel *&name, QLabel *&roll, QLabel *&number, QLabel *&date);
void showSummonsLabels(const RegisterSummons &s, QLabel *name, QLabel *roll, QLabel *number, QLabel *date);

} // namespace enforcement::documents
