#pragma once

#include "BarLook.h"

#include <functional>

namespace zorvel::bar
{
/** The bar's text field: a dark single-line editor whose owner may claim keys first
    through onKey. Escape and Return travel on to the parent when onKey does not use them. */
class Field : public juce::TextEditor
{
public:
    Field (Fonts& fonts, const juce::String& placeholder);
    ~Field() override;

    bool keyPressed (const juce::KeyPress& key) override;

    std::function<bool (const juce::KeyPress&)> onKey;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Field)
};
} // namespace zorvel::bar
