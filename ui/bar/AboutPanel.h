#pragma once

#include "BarLook.h"

#include <functional>

namespace zorvel::bar
{
/** The about popup: product, version and build, a link to the product web page, the user
    preset folder and the fonts' licence. A click on the link opens the page; a click
    anywhere else asks the owner to close the popups. */
class AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (Fonts& fonts);
    ~AboutPanel() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The link's text: the product web page without its scheme. */
    static juce::String linkText();

    std::function<void()> onClose;
    juce::Colour accent { kBarPalette.accentMkI };
    Fonts* fonts;
    bool linkHovered = false;

private:
    bool isOnLink (juce::Point<int> p) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
} // namespace zorvel::bar
