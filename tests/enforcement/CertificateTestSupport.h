// The certificate tests' payment window: a fixture taxpayer with the three
// lists of amounts due given by the test.
#pragma once
#include "FakePaymentWindow.h"

namespace enftest {

// Gives code that reads the payment window amounts due chosen by the test, while the taxpayer, the
// labels and the date still come from the base class. A test fills the public lists with rows from
// the builder functions below, and the overrides return them by value, so a later change shows
// only at the next read.
class CertificateWindow : public FakePaymentWindow {
public:
    using FakePaymentWindow::FakePaymentWindow;
    QVector<taxes::MainTaxDue> ti;
    QVector<taxes::FeeDue> tt;
    QVector<taxes::DebitDue> td;
    QVector<taxes::MainTaxDue> Ti() const override { return ti; }
    QVector<taxes::FeeDue> Tt() const override { return tt; }
    QVector<taxes::DebitDue> Td() const override { return td; }
};

inline taxes::MainTaxDue mainTax(const QString &group, qint64 cur, qint64 ram, qint64 major)
{
    taxes::MainTaxDue r;
    r.rec.grupa = group;
    r.cur1 = cur;
    r.ram1 = ram;
    r.major1 = major;
    return r;
}

// The principal goes into the record itself, the increase into the computed column beside it.
inline taxes::DebitDue debit(const QString &group, qint64 sumac, qint64 major)
{
    taxes::DebitDue r;
    r.rec.grupa = group;
    r.rec.sumac = sumac;
    r.major = major;
    return r;
}

inline taxes::FeeDue fee(const QString &group, qint64 cur, qint64 rest)
{
    taxes::FeeDue r;
    r.rec.grupa = group;
    r.cur1 = cur;
    r.rest1 = rest;
    return r;
}

} // namespace enftest
