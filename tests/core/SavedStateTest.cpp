/*
 * Checks the block of bytes the processor saves as its state, and what restoring such a block does
 * to the parameters, the unit seed and the diary. A test takes a block from a save, reads the XML
 * text out of it, may edit that text, wraps it again and hands it to setStateInformation. The
 * outcome is then read from the parameter tree, the seed or the diary lines. Live values are moved
 * away from the saved ones before a restore, because a restore that did nothing would otherwise
 * pass.
 */
#include "ProcessorFixture.h"
#include "StateBlock.h"

#include <cstring>

using jq04test::ProcessorFixture;
using jq04test::wrapAsStateBlock;

namespace
{
class SavedStateTest : public ProcessorFixture
{
protected:
    juce::MemoryBlock save (ZORVELJQ04Processor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::String xmlTextOf (const juce::MemoryBlock& block)
    {
        // Skips the 8 header bytes (4 magic, 4 length) and leaves out the closing zero: a block of
        // 109 bytes gives 100 bytes of text. The block must hold at least 9 bytes, or the count
        // turns negative.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }

    int indexOfLineContaining (const juce::StringArray& lines, const juce::String& text, int from = 0)
    {
        // Returns -1 when no line matches. Passing that -1 on as `from` does no harm, since a
        // StringArray gives an empty string for an index out of range.
        for (int i = from; i < lines.size(); ++i)
            if (lines[i].contains (text))
                return i;
        return -1;
    }

    // The host's value from 0 to 1, whereas getRawParameterValue gives the value in the
    // parameter's own units.
    float normalised (const char* id) { return processor.apvts.getParameter (id)->getValue(); }
};
} // namespace

TEST_F (SavedStateTest, BlockIsMagicLengthSingleLineXmlAndATrailingZero)
{
    const auto block = save (processor);
    // Stops the test on a shorter block, because the unsigned size() - 9 below would wrap round.
    ASSERT_GT (block.getSize(), 9u);

    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    uint32_t length = 0;
    // Copied rather than read through a cast pointer, as the bytes need not be aligned for a
    // uint32_t. The number counts the text alone: a block of 500 bytes stores 491.
    std::memcpy (&length, bytes + 4, 4);
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = xmlTextOf (block);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.contains ("unitSeed=\"" + juce::String (processor.unitSeed.load()) + "\""));
    EXPECT_TRUE (text.contains ("presetKey=\"\""));
    EXPECT_TRUE (text.contains ("presetName=\"Init\""));
}

TEST_F (SavedStateTest, RestoreBringsBackParametersSeedAndPresetInAFreshInstance)
{
    set ("cutoff", 0.33f);
    set ("filterMode", 1.0f);
    set ("wave", 0.0f);
    // Above 2147483647, so a seed that passed through a signed 32-bit int would be saved as a
    // negative number.
    processor.unitSeed.exchange (3000000000u);
    const auto block = save (processor);
    EXPECT_TRUE (xmlTextOf (block).contains ("unitSeed=\"3000000000\""));

    ZORVELJQ04Processor fresh;
    fresh.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (fresh.unitSeed.load(), 3000000000u);
    // A restored seed must also raise this flag. It is still up here because the test runs no
    // audio on the fresh instance.
    EXPECT_TRUE (fresh.reseedPending.load());
    EXPECT_NEAR (fresh.apvts.getRawParameterValue ("cutoff")->load(), 0.33f, 1e-6f);
    EXPECT_EQ (fresh.apvts.getRawParameterValue ("filterMode")->load(), 1.0f);
    EXPECT_EQ (fresh.apvts.getRawParameterValue ("wave")->load(), 0.0f);

    // Saving again writes the same root attributes in the same order.
    const auto again = xmlTextOf (save (fresh));
    // Cutting at the first PARAM child leaves the XML declaration and the root tag, so the order
    // of the parameters themselves is not compared.
    const auto first = xmlTextOf (block);
    EXPECT_EQ (again.upToFirstOccurrenceOf ("<PARAM ", false, false), first.upToFirstOccurrenceOf ("<PARAM ", false, false));
}

TEST_F (SavedStateTest, LowerCaseRootIsAcceptedAndKeptAndOtherRootsAreIgnored)
{
    set ("cutoff", 0.25f);
    // Both the opening and the closing tag are renamed, or the text would not be well-formed XML.
    const auto text = xmlTextOf (save (processor)).replace ("<PARAMETERS", "<parameters").replace ("</PARAMETERS>", "</parameters>");
    set ("cutoff", 0.6f);
    const auto lower = wrapAsStateBlock (text);
    processor.setStateInformation (lower.getData(), (int) lower.getSize());
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("cutoff")->load(), 0.25f, 1e-6f);
    // The tree takes over the restored root's name, so the next save writes it in lower case too.
    EXPECT_TRUE (xmlTextOf (save (processor)).contains ("<parameters"));

    const auto other = wrapAsStateBlock ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <STATE unitSeed=\"5\"/>");
    const auto seed = processor.unitSeed.load();
    processor.setStateInformation (other.getData(), (int) other.getSize());
    EXPECT_EQ (processor.unitSeed.load(), seed);
}

TEST_F (SavedStateTest, UnitSeedTextsParseAsSaturatingDecimalsKeepingTheLow32Bits)
{
    struct Case { const char* text; uint32_t seed; };
    // Parsing stops at the first character that is no digit: "12abc" gives 12 and "abc" gives 0.
    // -1 keeps its low 32 bits, all ones; 4294967296 is 2 to the 32nd, whose low 32 bits are 0.
    // The twenty nines exceed 64 bits and saturate at a largest value whose low half is all ones.
    const Case cases[] = {
        { "42", 42u }, { "  +7", 7u }, { "-1", 0xFFFFFFFFu }, { "4294967296", 0u },
        { "abc", 0u }, { "12abc", 12u }, { "99999999999999999999", 0xFFFFFFFFu },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto block = wrapAsStateBlock (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS unitSeed=\"") + c.text + "\"/>");
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (processor.unitSeed.load(), c.seed);
    }
}

TEST_F (SavedStateTest, GarbageEmptyAndTruncatedBlocksChangeAndLogNothing)
{
    set ("cutoff", 0.4f);
    const auto good = save (processor);
    // Counted after the save, so that a line written for the save itself is not taken for a
    // change.
    const auto linesBefore = diaryLines().size();
    const auto seed = processor.unitSeed.load();

    set ("cutoff", 0.6f);
    // In turn: no bytes, a header without text, 34 characters without the magic, and a block whose
    // stored length promises more text than follows.
    const std::vector<juce::MemoryBlock> bad = {
        juce::MemoryBlock(),
        juce::MemoryBlock (good.getData(), 8),
        juce::MemoryBlock ("garbage that is not a state at all", 34),
        juce::MemoryBlock (good.getData(), good.getSize() / 2),
    };
    for (const auto& b : bad)
        processor.setStateInformation (b.getData(), (int) b.getSize());

    EXPECT_NEAR (processor.apvts.getRawParameterValue ("cutoff")->load(), 0.6f, 1e-6f);
    EXPECT_EQ (processor.unitSeed.load(), seed);
    EXPECT_EQ (diaryLines().size(), linesBefore);
}

TEST_F (SavedStateTest, RestoreLogsBeforeTheModelChangeAndAfterInOrder)
{
    set ("filterMode", 1.0f);
    auto text = xmlTextOf (save (processor));
    // The live model must differ from the saved one, or the restore would change nothing and no
    // change line would appear.
    set ("filterMode", 0.0f);
    diaryLines();

    // Two filterMode entries: the second one counts for the first diary line.
    text = text.replace ("</PARAMETERS>", "<PARAM id=\"filterMode\" value=\"1\"/></PARAMETERS>");
    const auto block = wrapAsStateBlock (text);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    const auto lines = diaryLines();
    const int before = indexOfLineContaining (lines, "setState: nel file");
    // Each search starts at the line found before it, and the assertions then require strictly
    // rising positions. They come before the lines are indexed, so a missing line ends the test
    // there.
    const int change = indexOfLineContaining (lines, "CAMBIO modello", before);
    const int after = indexOfLineContaining (lines, "setState: dopo", change);
    ASSERT_GE (before, 0);
    ASSERT_GT (change, before);
    ASSERT_GT (after, change);
    EXPECT_TRUE (lines[before].contains ("Mk II (1.000)"));
    EXPECT_TRUE (lines[change].contains ("dentro setState"));
    EXPECT_TRUE (lines[after].contains ("dentro setState"));
    EXPECT_EQ (normalised ("filterMode"), 1.0f);
}
