// The desktop tests' X11 helper itself: a window that is destroyed while it is being asked
// about counts as missing, and the program asking goes on.
#include <gtest/gtest.h>

#include "X11Desktop.h"

#include <X11/Xlib.h>

TEST (X11DesktopTest, AWindowThatVanishedCountsAsMissing)
{
    jq04test::X11Desktop desktop;
    if (! desktop.isOpen())
        GTEST_SKIP() << "no X display: run under xvfb-run";

    // Another client's window, gone by the time the desktop asks about it.
    auto* client = XOpenDisplay (nullptr);
    ASSERT_NE (client, nullptr);
    const auto window = XCreateSimpleWindow (client, DefaultRootWindow (client), 10, 10, 60, 40, 0, 0, 0);
    XMapWindow (client, window);
    XSync (client, False);
    XDestroyWindow (client, window);
    XCloseDisplay (client);

    EXPECT_TRUE (desktop.screenArea (window).isEmpty());
    EXPECT_FALSE (desktop.capture (window).isValid());
    desktop.requestClose (window);
    desktop.wake (window);
}
