#include "NonFiniteParameterGuard.h"

#include <cmath>

NonFiniteParameterGuard::NonFiniteParameterGuard (juce::AudioProcessor& processor)
    : parameters (processor.getParameters())
{
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

NonFiniteParameterGuard::~NonFiniteParameterGuard()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

// The listener is told the value as it was set, before the framework's conversion hides a NaN
// in a choice's index. An infinity counts as the nearest end of the range, as the framework
// clamps every other value outside it (and its VST3 controller infinities too); only a switch
// would keep one as it came. The framework calls the listeners added last first: those added
// after the guard (the diary, the editor's attachments) hear the value that came and then the
// one put in its place; the value tree's adapters, added before it, read the parameter itself,
// which holds the new value by then. The nested call sets a finite value, so it goes one level
// deep only, and it takes nothing the framework's own notification does not: the listener lock
// it already holds, no allocation. The VST3 wrapper does not tell the host back of a change
// made while it sets a value.
void NonFiniteParameterGuard::parameterValueChanged (int parameterIndex, float newValue)
{
    if (std::isfinite (newValue))
        return;

    auto* parameter = parameters[parameterIndex];
    parameter->setValueNotifyingHost (std::isnan (newValue) ? parameter->getDefaultValue() : (newValue > 0.0f ? 1.0f : 0.0f));
}

void NonFiniteParameterGuard::parameterGestureChanged (int, bool) {}
