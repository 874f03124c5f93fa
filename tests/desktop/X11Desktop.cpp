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
    if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= Success && list != nullptr)
    {
        if (count > 0)
            title = juce::String::fromUTF8 (list[0]);
        XFreeStringList (list);
    }
    XFree (property.value);
    return title;
}

bool isViewable (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void pause (double seconds)
{
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
}

XErrorHandler previousErrorHandler = nullptr;

/** A window can be destroyed between the listing of the windows and a request about it (a
    program that is closing); it then counts as gone, as the failed request reports. Xlib's
    default handler would end the process instead. Other errors go on to the handler before. */
int ignoreVanishedWindows (Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        return 0;
    return previousErrorHandler != nullptr ? previousErrorHandler (display, error) : 0;
}
} // namespace

X11Desktop::X11Desktop()
    : display (XOpenDisplay (nullptr))
{
    // Once per process: Xlib has one handler for all connections.
    static const bool handlerInstalled = []
    {
        previousErrorHandler = XSetErrorHandler (ignoreVanishedWindows);
        return true;
    }();
    (void) handlerInstalled;
}

X11Desktop::~X11Desktop()
{
    if (display != nullptr)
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
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

juce::Image X11Desktop::capture (unsigned long window) const
{
    const auto area = screenArea (window);
    if (area.isEmpty())
        return {};

    // From the root window, so that child windows (an embedded plug-in editor) show too.
    auto* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                              static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()),
                              AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    auto channel = [] (unsigned long pixel, unsigned long mask)
    {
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
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr || ! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        return false;

    const auto area = screenArea (window);
    XTestFakeMotionEvent (display, -1, area.getX() + x, area.getY() + y, CurrentTime);
    XSync (display, False);
    pause (0.05);
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XSync (display, False);
    pause (0.05);
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XSync (display, False);
    return true;
}

bool X11Desktop::createWindowManagerAtoms() const
{
    if (display == nullptr)
        return false;

    for (const auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE" })
        XInternAtom (display, name, False);
    XSync (display, False);
    return true;
}

void X11Desktop::requestClose (unsigned long window) const
{
    if (display == nullptr)
        return;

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
} // namespace jq04test
