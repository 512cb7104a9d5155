// The installed factory of the confirmation picker.
#include "collections/confirmations/ConfirmationPicker.h"

namespace collections {

namespace {
// Keeps one process-wide factory in a function-local static, built on first use, that setFactory
// swaps and create calls; while it is empty, create returns nullptr.
ConfirmationPicker::Factory &factory()
{
    static ConfirmationPicker::Factory f;
    return f;
}
} // namespace

ConfirmationPicker::Factory ConfirmationPicker::setFactory(Factory f)
{
    Factory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

std::unique_ptr<ConfirmationPicker> ConfirmationPicker::create(QWidget *parent)
{
    return factory() ? factory()(parent) : nullptr;
}

} // namespace collections
