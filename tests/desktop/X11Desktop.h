#pragma once

#include "PngFile.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <utility>
#include <vector>

struct _XDisplay;

namespace jq04test
{
/** The few things the desktop tests do on a real X display (under Xvfb): find a window by
    its title, picture it, click, drag and type into it and ask it to close, as a user would.
    A window that vanishes while it is being asked about counts as missing. */
class X11Desktop
{
public:
    /** Opens the display named by DISPLAY; isOpen() is false when there is none. */
    X11Desktop();
    ~X11Desktop();

    bool isOpen() const { return display != nullptr; }

    /** The titles of the viewable top-level windows. */
    juce::StringArray windowTitles() const;

    /** The first viewable top-level window whose title contains `title`. */
    std::optional<unsigned long> findWindow (const juce::String& title) const;

    /** Waits up to `seconds` for such a window. */
    std::optional<unsigned long> waitForWindow (const juce::String& title, double seconds) const;

    /** The window's area in root-window coordinates. */
    juce::Rectangle<int> screenArea (unsigned long window) const;

    /** What the screen shows inside the window's area. */
    juce::Image capture (unsigned long window) const;

    /** A left click at (x, y) of the window, through the XTEST extension. */
    bool click (unsigned long window, int x, int y) const;

    /** A left-button press at the path's first point of the window, moves through the
        others and the release at the last, through the XTEST extension. */
    bool drag (unsigned long window, const std::vector<juce::Point<int>>& path) const;

    /** A press and release of the key with this X key name ("Down", "Return", "a", ...),
        through the XTEST extension; it goes where the keyboard focus is. */
    bool typeKey (const juce::String& keyName) const;

    /** Creates the atoms that a window manager's protocols use (WM_PROTOCOLS,
        WM_DELETE_WINDOW, ...). A program that starts on a display without a window manager
        finds them only when they exist by then; they live as long as the server does not
        reset, that is while some client stays connected. */
    bool createWindowManagerAtoms() const;

    /** Sends the window manager's close request (WM_DELETE_WINDOW), as a close button does. */
    void requestClose (unsigned long window) const;

    /** Makes the window's program read the X events it has been sent. The framework reads
        them when its connection has new data; an event that one of its own requests pulled
        into Xlib's queue in passing (a repaint's sync) waits there for the next one, which on
        a quiet test display may never come. A change of a property that only the tests use
        is such new data. Anything that waits for a program to act on input calls this while
        it waits. */
    void wake (unsigned long window) const;

    X11Desktop (const X11Desktop&) = delete;
    X11Desktop& operator= (const X11Desktop&) = delete;

private:
    std::vector<std::pair<unsigned long, juce::String>> topLevelWindows() const;

    ::_XDisplay* display = nullptr;
};

} // namespace jq04test
