// The payment window open now, for the actions it runs.
#include "collections/payment/PaymentWindowView.h"

namespace collections {

namespace {
PaymentWindowView *openView = nullptr;
}

PaymentWindowView *PaymentWindowView::current() { return openView; }

PaymentWindowView::Open::Open(PaymentWindowView &view) : m_previous(openView) { openView = &view; }

PaymentWindowView::Open::~Open() { openView = m_previous; }

} // namespace collections
