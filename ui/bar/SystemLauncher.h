#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zorvel::bar
{
/** How the bar opens things outside the program: the product web page in the default
    browser and the user preset folder in the file browser. Tests replace both, so that
    nothing opens. */
struct SystemLauncher
{
    std::function<void (const juce::URL&)> openWebPage = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    std::function<void (const juce::File&)> openFolder = [] (const juce::File& folder) { folder.startAsProcess(); };
};

/** The process's launcher. Message thread only. */
SystemLauncher& systemLauncher();
} // namespace zorvel::bar
