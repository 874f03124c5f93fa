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
// would keep one as it came. The new value goes to every listener again, so that none keeps
// the one that came, in whatever order the framework calls them; the VST3 wrapper does not
// tell the host back of a change made while it sets a value.
void NonFiniteParameterGuard::parameterValueChanged (int parameterIndex, float newValue)
{
    if (std::isfinite (newValue))
        return;

    auto* parameter = parameters[parameterIndex];
    parameter->setValueNotifyingHost (std::isnan (newValue) ? parameter->getDefaultValue() : (newValue > 0.0f ? 1.0f : 0.0f));
}

void NonFiniteParameterGuard::parameterGestureChanged (int, bool) {}
