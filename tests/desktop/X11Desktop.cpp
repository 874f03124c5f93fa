/*
 * Drives other programs' windows over a separate X connection, using plain Xlib for queries and
 * messages and XTEST for pointer and key input. Callers look a window up by title and pass its id
 * to the other methods, which turn window coordinates into root coordinates through screenArea.
 * Requests are followed by XSync where the server must have handled them before the code goes on.
 * An error handler shared by the whole process lets a window disappear between two calls.
 */
#include "X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace jq04test
{
namespace
{
juce::String windowTitle (Display* display, Window window)
{
    // WM_NAME in whatever encoding the client chose (the framework uses UTF-8).
    XTextProperty property {};
    if (XGetWMName (display, window, &property) == 0 || property.value == nullptr)
        return {};

    juce::String title;
    char** list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted and still comes with a
    // usable list; only negative results are errors.
    if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= Success && list != nullptr)
    {
        if (count > 0)
            title = juce::String::fromUTF8 (list[0]);
        XFreeStringList (list);
    }
    XFree (property.value);
    return title;
}

// False for an unmapped window and also for one that has just been destroyed, since the attribute
// query then fails.
bool isViewable (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void pause (double seconds)
{
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
}

// A window can be destroyed between the moment it is listed and a question about it (its
// attributes, its title). On the desktop's own display that request then just fails, as for
// a missing window, instead of the default handler ending the program.
Display* displayWithVanishingWindows = nullptr;
// The handler that was installed before ours; it still gets the errors that handleXError does not
// swallow.
XErrorHandler otherErrorHandler = nullptr;

int handleXError (Display* errorDisplay, XErrorEvent* error)
{
    // Both conditions matter: errors on other connections in the process, and other kinds of error
    // on this one, keep their usual handling.
    if (errorDisplay == displayWithVanishingWindows && (error->error_code == BadWindow || error->error_code == BadDrawable))
        return 0;
    return otherErrorHandler != nullptr ? otherErrorHandler (errorDisplay, error) : 0;
}

// Testing for null here also makes click, drag and typeKey return false when no display was
// opened.
bool hasXTest (Display* display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
}
} // namespace

X11Desktop::X11Desktop()
    : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        return;

    // Once per process: a second desktop must not chain the handler to itself.
    static const bool handlerInstalled = [] { otherErrorHandler = XSetErrorHandler (handleXError); return true; }();
    (void) handlerInstalled;
    displayWithVanishingWindows = display;
}

X11Desktop::~X11Desktop()
{
    if (display == nullptr)
        return;

    // A desktop opened later may have put its own display here, and that entry must stay.
    if (displayWithVanishingWindows == display)
        displayWithVanishingWindows = nullptr;
    XCloseDisplay (display);
}

std::vector<std::pair<unsigned long, juce::String>> X11Desktop::topLevelWindows() const
{
    std::vector<std::pair<unsigned long, juce::String>> windows;
    if (display == nullptr)
        return windows;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // The server lists children from the bottom of the stack to the top, so when several titles
    // match, findWindow returns the lowest window.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
            if (isViewable (display, children[i]))
                windows.emplace_back (children[i], windowTitle (display, children[i]));
        if (children != nullptr)
            XFree (children);
    }
    return windows;
}

juce::StringArray X11Desktop::windowTitles() const
{
    juce::StringArray titles;
    for (const auto& window : topLevelWindows())
        titles.add (window.second);
    return titles;
}

std::optional<unsigned long> X11Desktop::findWindow (const juce::String& title) const
{
    for (const auto& window : topLevelWindows())
        if (window.second.contains (title))
            return window.first;
    return std::nullopt;
}

std::optional<unsigned long> X11Desktop::waitForWindow (const juce::String& title, double seconds) const
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    for (;;)
    {
        if (auto window = findWindow (title))
            return window;
        // Tested after the search, so even a wait of 0 seconds looks at least once.
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return std::nullopt;
        pause (0.05);
    }
}

juce::Rectangle<int> X11Desktop::screenArea (unsigned long window) const
{
    XWindowAttributes attributes {};
    if (display == nullptr || XGetWindowAttributes (display, window, &attributes) == 0)
        return {};

    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent window, so the window's origin is
    // translated to the root instead. Width and height leave out the border.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

juce::Image X11Desktop::capture (unsigned long window) const
{
    const auto area = screenArea (window);
    // An empty area is how screenArea reports a missing window or display.
    if (area.isEmpty())
        return {};

    // From the root window, so that child windows (an embedded plug-in editor) show too.
    auto* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                              static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()),
                              AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};

    // The image is not cleared, because the loop below writes every pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    // Scales one colour channel to 8 bits, whatever the visual's layout. With mask 0xF800, shift
    // is 11 and bits is 5, so pixel 0xFFFF gives 31, then 31 << 3 = 248. An 8-bit mask passes its
    // value through unchanged.
    auto channel = [] (unsigned long pixel, unsigned long mask)
    {
        // Without this the search for the lowest set bit would never find one.
        if (mask == 0)
            return (juce::uint8) 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const auto bits = static_cast<int> (juce::countNumberOfBits (static_cast<juce::uint32> (mask)));
        const auto value = (pixel & mask) >> shift;
        return static_cast<juce::uint8> (bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
    };

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (pixels, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, pixels->red_mask), channel (pixel, pixels->green_mask),
                                                  channel (pixel, pixels->blue_mask)));
        }

    XDestroyImage (pixels);
    return image;
}

bool X11Desktop::click (unsigned long window, int x, int y) const
{
    // A path of one point skips the moves, leaving a press and, 20 ms later, a release at the same
    // place.
    return drag (window, { { x, y } });
}

bool X11Desktop::drag (unsigned long window, const std::vector<juce::Point<int>>& path) const
{
    if (! hasXTest (display) || path.empty())
        return false;

    // Read once, so all points are relative to where the window was at the start, even if the drag
    // moves it.
    const auto area = screenArea (window);
    const auto moveTo = [&] (juce::Point<int> p)
    {
        XTestFakeMotionEvent (display, -1, area.getX() + p.x, area.getY() + p.y, CurrentTime);
        // Sends the event out now; left in Xlib's buffer, it would make the pauses between events
        // meaningless.
        XSync (display, False);
    };

    // The framework takes a press held for 300 ms as a drag: the steps keep a short path
    // well below that, so that it stays a click unless it moves far enough.
    moveTo (path.front());
    pause (0.05);
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XSync (display, False);
    // Each further point adds 20 ms to the final 20 ms, so three points hold the button for about
    // 60 ms and fifteen reach 300 ms.
    for (size_t i = 1; i < path.size(); ++i)
    {
        pause (0.02);
        moveTo (path[i]);
    }
    pause (0.02);
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XSync (display, False);
    return true;
}

bool X11Desktop::typeKey (const juce::String& keyName) const
{
    if (! hasXTest (display))
        return false;

    // An unknown name and a key missing from the keyboard map both end as key code 0. No modifier
    // is pressed, so a name that needs Shift, such as "A", presses the same key as "a".
    const auto keySym = XStringToKeysym (keyName.toRawUTF8());
    const auto keyCode = keySym == NoSymbol ? 0 : XKeysymToKeycode (display, keySym);
    if (keyCode == 0)
        return false;

    XTestFakeKeyEvent (display, keyCode, True, CurrentTime);
    XSync (display, False);
    pause (0.02);
    XTestFakeKeyEvent (display, keyCode, False, CurrentTime);
    XSync (display, False);
    return true;
}

bool X11Desktop::createWindowManagerAtoms() const
{
    if (display == nullptr)
        return false;

    // False for only-if-exists is what makes the server create a missing name.
    for (const auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE" })
        XInternAtom (display, name, False);
    XSync (display, False);
    return true;
}

void X11Desktop::requestClose (unsigned long window) const
{
    if (display == nullptr)
        return;

    // Format 32 means the data is read as longs: the first names the protocol, the second is the
    // timestamp. The program decides how to react, so the window may still be there when this
    // returns.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);
}

void X11Desktop::wake (unsigned long window) const
{
    if (display == nullptr)
        return;

    const unsigned char nothing = 0;
    // Replacing the property notifies the program even though the byte is the same, and keeps the
    // property from growing with repeated calls.
    XChangeProperty (display, window, XInternAtom (display, "JQ04_TEST_WAKE", False), XA_INTEGER, 8, PropModeReplace, &nothing, 1);
    // If the window has just vanished, the error arrives during this sync and handleXError drops
    // it.
    XSync (display, False);
}
} // namespace jq04test
