#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zorvel::bar
{
/** The transparent overlay behind an open popup: a press anywhere on it closes the popups
    and reaches nothing underneath. */
class Dismiss : public juce::Component
{
public:
    Dismiss() = default;
    ~Dismiss() override = default;

    void mouseDown (const juce::MouseEvent&) override
    {
        if (onClick)
            onClick();
    }

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dismiss)
};
} // namespace zorvel::bar
