// The cash desk's names for what the operations on a taxpayer's money share
// with the assessment (core/money/TaxpayerMoney.h): the refusal when another
// workstation holds the rows, and the pause point after the check, where a
// test holds an operation while another workstation works on the same rows.
#pragma once
#include "core/RowsBusy.h"
#include "core/money/TaxpayerMoney.h"

namespace collections {

// The operation was refused: another workstation is changing the rows.
using RowsBusy = core::RowsBusy;

using core::PauseAfterCheck;
using core::SetPauseAfterCheck;

} // namespace collections
