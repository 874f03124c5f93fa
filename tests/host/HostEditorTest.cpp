// The plug-in's editor in a real window of a VST3 host, on an X display (run under Xvfb):
// a real click on its model switch reaches the host through the VST3 interface, host
// automation of the voice mode re-dresses the panel, and the editor opens and closes
// cleanly, again and again.
#include <gtest/gtest.h>

#include "HostedPlugin.h"
#include "PendingMessages.h"
#include "X11Desktop.h"

#include <functional>

namespace
{
constexpr auto kWindowTitle = "JQ-04 host test";
constexpr int kBarHeight = 48;

/** Runs the host's message loop, which also serves the plug-in's events and timers once its
    view is attached, until the condition holds or the time is up. */
bool runUntil (const std::function<bool()>& condition, double seconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    for (;;)
    {
        jq04test::runPendingMessages();
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::Thread::sleep (5);
    }
}

void runFor (double seconds)
{
    runUntil ([] { return false; }, seconds);
}

/** A host's plug-in window: a top-level window without a title bar that holds the editor. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::AudioPluginInstance& plugin)
        : juce::Component (kWindowTitle),
          editor (plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        addAndMakeVisible (*editor);
        setBounds (0, 0, editor->getWidth(), editor->getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    ~HostWindow() override
    {
        editor.reset();
        removeFromDesktop();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** The share of pixels that differ between two pictures of one area. */
double shareChanged (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ++changed;
    return static_cast<double> (changed) / static_cast<double> (area.getWidth() * area.getHeight());
}

juce::String diaryText()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("ZORVEL")
        .getChildFile ("jq04_diario.txt")
        .loadFileAsString();
}

int occurrences (const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (auto at = text.indexOf (part); at >= 0; at = text.indexOf (at + part.length(), part))
        ++count;
    return count;
}

class HostEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! desktop.isOpen())
            GTEST_SKIP() << "no X display: run under xvfb-run";

        // Without a window manager nothing else creates the protocol atoms.
        desktop.createWindowManagerAtoms();
        plugin = jq04test::loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr) << "cannot load " << JQ04_VST3_BUNDLE;
    }

    /** Waits until the window shows the painted editor, and returns its picture; a null
        picture when it did not show within the time. */
    juce::Image waitForPaintedEditor (unsigned long window)
    {
        juce::Image picture;
        const bool painted = runUntil ([&]
                                       {
                                           desktop.wake (window);
                                           picture = desktop.capture (window);
                                           return picture.isValid() && picture.getWidth() >= 1314
                                               && picture.getPixelAt (657, kBarHeight + 281) != juce::Colour (0xFF000000)
                                               && picture.getPixelAt (600, 24) != juce::Colour (0xFF000000);
                                       },
                                       15.0);
        return painted ? picture : juce::Image();
    }

    void save (const juce::Image& picture, const juce::String& name)
    {
        EXPECT_TRUE (jq04test::writePng (picture, juce::File (JQ04_SCREENSHOT_DIR).getChildFile (name + ".png")));
    }

    jq04test::X11Desktop desktop;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (HostEditorTest, ModelClickReachesTheHostAndVoiceModeAutomationReachesTheSkin)
{
    auto* model = jq04test::findHostedParameter (*plugin, "Model");
    auto* voiceMode = jq04test::findHostedParameter (*plugin, "Voice Mode");
    ASSERT_NE (model, nullptr);
    ASSERT_NE (voiceMode, nullptr);
    ASSERT_LT (model->getValue(), 0.5f);
    ASSERT_LT (voiceMode->getValue(), 0.5f);

    auto window = std::make_unique<HostWindow> (*plugin);
    ASSERT_NE (window->editor, nullptr);
    EXPECT_EQ (window->editor->getWidth(), 1314);
    EXPECT_EQ (window->editor->getHeight(), 610);

    const auto shown = desktop.waitForWindow (kWindowTitle, 10.0);
    ASSERT_TRUE (shown);
    const auto markI = waitForPaintedEditor (*shown);
    ASSERT_TRUE (markI.isValid()) << "the editor was not painted";
    save (markI, "host-editor-mark-i-mono");

    // A real click on the model switch: the plug-in writes the parameter and the host sees it.
    ASSERT_TRUE (desktop.click (*shown, 757, kBarHeight + 430));
    EXPECT_TRUE (runUntil ([&]
                           {
                               desktop.wake (*shown);
                               return model->getValue() >= 0.5f;
                           },
                           5.0))
        << "the click did not reach the host";

    const juce::Rectangle<int> panel { 0, kBarHeight, 1314, 562 };
    juce::Image markII;
    EXPECT_TRUE (runUntil ([&]
                           {
                               markII = desktop.capture (*shown);
                               return shareChanged (markI, markII, panel) > 0.5;
                           },
                           5.0))
        << "the skin did not change to Mark II";

    // Host automation of the voice mode: the pan switch, the spread fader and their labels
    // appear where the mono panel shows plain skin.
    voiceMode->setValueNotifyingHost (1.0f);
    const juce::Rectangle<int> panControls { 420, kBarHeight + 386, 196, 57 };
    juce::Image poly;
    EXPECT_TRUE (runUntil ([&]
                           {
                               poly = desktop.capture (*shown);
                               return shareChanged (markII, poly, panControls) > 0.1;
                           },
                           5.0))
        << "the skin did not follow the voice mode";
    EXPECT_LT (shareChanged (markII, poly, { 0, kBarHeight, 400, 300 }), 0.01) << "more than the pan controls changed";
    save (poly, "host-editor-mark-ii-poly");
    EXPECT_GE (voiceMode->getValue(), 0.5f);

    // Closing the editor and then the instance.
    window.reset();
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    EXPECT_TRUE (runUntil ([&] { return ! desktop.findWindow (kWindowTitle); }, 10.0)) << "the window stayed";
    plugin.reset();

    const auto diary = diaryText();
    EXPECT_TRUE (diary.contains ("editor aperto  Mk I (0.000)"));
    EXPECT_TRUE (diary.contains ("editor chiuso  Mk II (1.000)"));
}

TEST_F (HostEditorTest, TwentyOpeningsAndClosings)
{
    const auto openedBefore = occurrences (diaryText(), "editor aperto");
    const auto closedBefore = occurrences (diaryText(), "editor chiuso");

    for (int round = 0; round < 20; ++round)
    {
        auto window = std::make_unique<HostWindow> (*plugin);
        ASSERT_NE (window->editor, nullptr) << "round " << round;
        const auto shown = desktop.waitForWindow (kWindowTitle, 10.0);
        ASSERT_TRUE (shown) << "round " << round;
        runFor (0.1);
        window.reset();
        runFor (0.05);
        ASSERT_EQ (plugin->getActiveEditor(), nullptr) << "round " << round;
    }

    // The instance's diary is written out when the instance goes.
    plugin.reset();
    runFor (0.1);
    const auto diary = diaryText();
    EXPECT_EQ (occurrences (diary, "editor aperto") - openedBefore, 20);
    EXPECT_EQ (occurrences (diary, "editor chiuso") - closedBefore, 20);
}
