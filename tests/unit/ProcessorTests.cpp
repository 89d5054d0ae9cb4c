/*
 * Checks which bus layouts the processor accepts and how it answers a host's program calls.
 * Layouts are built by hand and put straight to checkBusesLayoutSupported, while the program calls
 * are made with indexes both inside and outside the range.
 */
#include "TamberlinAudioProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, LayoutsNeedMatchingMonoOrStereoBuses)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        Set in, out;
        bool accepted;
    };

    const Case cases[] = {
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
        { "no input", Set::disabled(), Set::stereo(), false },
        { "no output", Set::stereo(), Set::disabled(), false },
        { "nothing", Set::disabled(), Set::disabled(), false },
    };

    TamberlinAudioProcessor p;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }

    // Here the bus arrays are empty, unlike the disabled buses above, where each array still holds
    // one set.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (p.checkBusesLayoutSupported (noBuses));
}

TEST (Processor, ProgramsAreOneFixedUnnamedProgram)
{
    TamberlinAudioProcessor p;

    EXPECT_EQ (p.getName(), "Tamberlin");
    EXPECT_EQ (p.getNumPrograms(), 1);

    // With one program, 0 is the sole valid index; selecting or renaming -1, 1 or 7 must change
    // nothing.
    for (const auto index : { -1, 0, 1, 7 })
    {
        p.setCurrentProgram (index);
        p.changeProgramName (index, "renamed");
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (index), "") << index;
    }
}
