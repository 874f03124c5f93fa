#include "ProcessorFixture.h"

using jq04test::ProcessorFixture;

namespace
{
class UnitSeedTest : public ProcessorFixture
{
protected:
    void requestSeed (uint32_t seed)
    {
        processor.unitSeed.exchange (seed);
        processor.reseedPending.exchange (true);
    }

    void renderOneBlock()
    {
        juce::AudioBuffer<float> buffer (2, 16);
        render (buffer);
    }
};
} // namespace

TEST_F (UnitSeedTest, DrawnSeedsAreOddAppliedAtOnceAndDifferPerInstance)
{
    ZORVELJQ04Processor other;
    EXPECT_EQ (processor.unitSeed.load() & 1u, 1u);
    EXPECT_EQ (other.unitSeed.load() & 1u, 1u);
    EXPECT_NE (processor.unitSeed.load(), other.unitSeed.load());
    EXPECT_FALSE (other.reseedPending.load());

    for (auto& s : other.voices)
        EXPECT_TRUE (s.voice.drift.seeded);
    EXPECT_TRUE (other.noiseDrift.seeded);
}

TEST_F (UnitSeedTest, DerivationHandlesTheZeroCases)
{
    // Slot 0 of 0x61C88647 gets x = 0: its xorshift starts from 1 and its walk seed is 5.
    processor.applyUnitSeed (0x61C88647u);
    EXPECT_EQ (slot (0).voice.drift.seed3, 5u);
    EXPECT_DOUBLE_EQ (slot (0).voice.drift.offset, 0x42021 / 2147483648.0);

    // The noise drift of 0xE85D1106 gets x = 0x6DB6DB6D, whose walk seed 7x + 5 wraps to 0.
    processor.applyUnitSeed (0xE85D1106u);
    EXPECT_EQ (processor.noiseDrift.seed3, 0x1234567u);

    // Seed 0: slot 0 gets x = 0x9e3779b9 and the noise drift 0x85ebca6b; no walk seed is 0.
    processor.applyUnitSeed (0u);
    EXPECT_EQ (slot (0).voice.drift.seed3, 7u * 0x9e3779b9u + 5u);
    EXPECT_EQ (processor.noiseDrift.seed3, 7u * 0x85ebca6bu + 5u);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NE (slot (i).voice.drift.seed3, 0u);
        EXPECT_GE (slot (i).voice.drift.offset, -1.0);
        EXPECT_LE (slot (i).voice.drift.offset, 1.0);
    }
}

TEST_F (UnitSeedTest, VoicesGetDistinctDriftsAndTheSameSeedGivesTheSameDrifts)
{
    processor.applyUnitSeed (12345u);
    std::vector<double> offsets;
    for (int i = 0; i < 8; ++i)
        offsets.push_back (slot (i).voice.drift.offset);
    std::sort (offsets.begin(), offsets.end());
    EXPECT_EQ (std::adjacent_find (offsets.begin(), offsets.end()), offsets.end());

    // Two other units, each with a seed of its own drawn at random: given 12345 too, one drifts
    // as this one does, walk for walk; given 12346, the other differs in every drift.
    ZORVELJQ04Processor same, different;
    same.applyUnitSeed (12345u);
    different.applyUnitSeed (12346u);

    // The offset and where the three walks have gone after a second at 48 kHz.
    const auto driftOf = [] (jq04::AgeDrift drift)
    {
        drift.prepare (kRate);
        for (int n = 0; n < static_cast<int> (kRate); ++n)
            drift.tick();
        return std::vector<double> { drift.offset, drift.walk1, drift.walk2, drift.walk3 };
    };
    for (int i = 0; i < 8; ++i)
    {
        const auto drift = driftOf (slot (i).voice.drift);
        EXPECT_EQ (driftOf (same.voices[(size_t) i].voice.drift), drift) << "slot " << i;
        const auto other = driftOf (different.voices[(size_t) i].voice.drift);
        for (size_t k = 0; k < drift.size(); ++k)
            EXPECT_NE (other[k], drift[k]) << "slot " << i << ", value " << k;
    }
    EXPECT_EQ (driftOf (same.noiseDrift), driftOf (processor.noiseDrift));
    EXPECT_NE (driftOf (different.noiseDrift), driftOf (processor.noiseDrift));
}

TEST_F (UnitSeedTest, OnlyTheLastOfTwoRequestsIsAppliedOnce)
{
    ZORVELJQ04Processor reference;
    reference.applyUnitSeed (2222u);

    requestSeed (1111u);
    requestSeed (2222u);
    renderOneBlock();

    EXPECT_FALSE (processor.reseedPending.load());
    EXPECT_EQ (processor.unitSeed.load(), 2222u);
    EXPECT_EQ (slot (5).voice.drift.seed3, reference.voices[5].voice.drift.seed3);
    EXPECT_EQ (slot (5).voice.drift.offset, reference.voices[5].voice.drift.offset);
}
