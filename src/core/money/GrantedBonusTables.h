// Where every reader of what is owed at a date (the payment window, the
// lists to collect, the control register) reads the bonuses granted this
// year (records::GrantedBonuses), so that none offers a bonus twice.
#pragma once
#include "data/records/GrantedBonuses.h"
#include <QDate>

namespace core {

// The data folder's receipt lines of the working year and balance
// snapshots, when a bonus can still be granted at `at` (up to the first due
// date); after it no bonus is offered, so none is read (the tables empty).
records::GrantedBonusTables GrantedBonusTablesAt(const QDate &at);

} // namespace core
