// Loads the built Tamberlin.vst3 and Tamberlin.lv2 through JUCE's VST3 and LV2 hosting, never by
// linking the plug-in's code, so these tests see exactly what a DAW sees. Each case holds in both
// formats, except where a format says otherwise.

#include "HostState.h"
#include "HostedPlugin.h"

// Silences the shadowing warning for this SDK header alone; the matching END brings it back for
// the tests below.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tamberlin::test;

namespace
{
/** Where the formats differ as a host sees them. An LV2 bundle fixes its ports in its
    description (stereo), and JUCE's LV2 hosting reads no version and only LV2's generic class;
    an LV2 host names the one program after the bundle's preset, which LV2 asks to be labelled. */
struct FormatFacts
{
    const char* version;
    const char* category;
    // Also decides whether the bit-for-bit test runs its mono pass.
    bool offersMono;
    const char* programName;
};

struct HostedPlugin : ::testing::TestWithParam<HostedFormat>
{
    const HostedFormat& format() const { return GetParam(); }

    // Derived from the test's parameter on each call, so a case needs no branch of its own per
    // format.
    FormatFacts facts() const
    {
        // The name is a plain char pointer, so it is wrapped in a juce::String to compare the text
        // and not the address.
        return juce::String (format().name) == "VST3" ? FormatFacts { "1.0.0", "Fx", true, "" } : FormatFacts { "", "Plugin", false, "Default" };
    }
};
} // namespace

// The generator supplies the last part of each test's name, as in
// Formats/HostedPlugin.DescribesItselfToTheHost/VST3, which a test filter can pick out.
INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::ValuesIn (allFormats()),
                          [] (const ::testing::TestParamInfo<HostedFormat>& format) { return std::string (format.param.name); });

TEST_P (HostedPlugin, DescribesItselfToTheHost)
{
    // When the description fails, this is an empty one and the failure is already recorded; the
    // checks below then fail as well.
    const auto description = format().findTamberlin();

    EXPECT_EQ (description.name, "Tamberlin");
    EXPECT_EQ (description.manufacturerName, "WrenfieldAudio");
    EXPECT_EQ (description.version, facts().version);
    EXPECT_EQ (description.category, facts().category);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

// Goes beneath JUCE's hosting and calls the module's exported functions directly. The order
// matters: ModuleEntry before the factory is fetched, both factory references released before
// ModuleExit, and dlclose last, because the factory's code lives in the module.
TEST (HostedVst3, FactoryPublishesBothClassesWithTheExpectedIdentity)
{
    // RTLD_NOW resolves every function symbol here, so a missing one fails the load with a message
    // instead of a later call. RTLD_LOCAL keeps the module's symbols from serving libraries loaded
    // afterwards.
    auto* module = dlopen (vst3.bundle().getBinary().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = Steinberg::IPluginFactory* (*) ();
    auto moduleEntry = reinterpret_cast<EntryFunction> (dlsym (module, "ModuleEntry"));
    auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (module, "ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (module, "GetPluginFactory"));
    // An ASSERT, because the lines below call through these pointers; a missing export has to end
    // the test first.
    ASSERT_TRUE (moduleEntry != nullptr && moduleExit != nullptr && getFactory != nullptr);
    ASSERT_TRUE (moduleEntry (module));

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "WrenfieldAudio");
    EXPECT_STREQ (factoryInfo.url, "");
    EXPECT_STREQ (factoryInfo.email, "");
    EXPECT_EQ (factoryInfo.flags, 16);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    // A successful queryInterface adds a reference, so factory2 needs a release of its own beside
    // the factory's.
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)), Steinberg::kResultOk);

    std::vector<std::string> categories;

    for (Steinberg::int32 i = 0; i < factory2->countClasses(); ++i)
    {
        Steinberg::PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), Steinberg::kResultOk);
        // Kept in the factory's order: the comparison after the loop then catches a missing, extra
        // or swapped class.
        categories.emplace_back (info.category);

        EXPECT_STREQ (info.name, "Tamberlin");
        EXPECT_STREQ (info.vendor, "WrenfieldAudio");
        EXPECT_STREQ (info.version, "1.0.0");
        EXPECT_STREQ (info.subCategories, "Fx");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (info.cardinality, Steinberg::PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 0u);
        // A class id is 16 raw bytes without a terminator, so the length is passed explicitly.
        // Both classes must share these last eight bytes.
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (info.cid) + 8, 8), "WrfaTbrn");
    }

    EXPECT_EQ (categories, (std::vector<std::string> { "Audio Module Class", "Component Controller Class" }));

    factory2->release();
    factory->release();
    moduleExit();
    dlclose (module);
}

TEST (HostedLv2, DescriptorsCarryThePermanentUri)
{
    auto* module = dlopen (lv2.bundle().getBinary().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();

    // The two entry points, declared here as LV2's headers do.
    struct Descriptor
    {
        const char* uri;
    };
    using DescriptorFunction = const Descriptor* (*) (uint32_t);
    // One struct serves both entry points because each real descriptor begins with its URI.
    // Nothing past that first field may be read through it.
    auto pluginDescriptor = reinterpret_cast<DescriptorFunction> (dlsym (module, "lv2_descriptor"));
    auto uiDescriptor = reinterpret_cast<DescriptorFunction> (dlsym (module, "lv2ui_descriptor"));
    ASSERT_TRUE (pluginDescriptor != nullptr && uiDescriptor != nullptr);

    ASSERT_NE (pluginDescriptor (0), nullptr);
    EXPECT_STREQ (pluginDescriptor (0)->uri, lv2Uri);
    // LV2 hosts count up from index 0 until they get null, so null at 1 ends the list.
    EXPECT_EQ (pluginDescriptor (1), nullptr) << "one plug-in in the bundle";

    ASSERT_NE (uiDescriptor (0), nullptr);
    EXPECT_EQ (juce::String (uiDescriptor (0)->uri), juce::String (lv2Uri) + ":UI");

    dlclose (module);
}

// A VST3 host may switch buses off whatever the plug-in says (JUCE's wrapper then feeds silence),
// so layouts with a disabled bus are checked on the processor itself, in the unit tests.
TEST_P (HostedPlugin, AcceptsOnlyMatchingMonoOrStereo)
{
    // One instance serves all the cases: checkBusesLayoutSupported only asks, and leaves the
    // current layout alone.
    auto plugin = format().createTamberlin();
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* name;
        Set in, out;
        bool accepted;
    };

    // The 5.1 case has equal input and output and must still be refused, so matching alone is not
    // enough.
    const Case cases[] = {
        { "mono to mono", Set::mono(), Set::mono(), facts().offersMono },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }
}

TEST_P (HostedPlugin, PassesAudioThroughBitForBit)
{
    // Values that arithmetic or a float comparison could alter or hide: 1.0e-40f lies below the
    // smallest normal float and becomes zero where denormals are flushed, -0.0f equals 0.0f, and a
    // NaN does not equal itself.
    const float specials[] = { 0.0f, -0.0f, 1.0e-40f, -1.0e-42f, std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max(), 1.0f, -1.0f };

    for (const auto channels : { 1, 2 })
    {
        if (channels == 1 && ! facts().offersMono)
            continue;

        auto plugin = format().createTamberlin();
        const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        // Set before prepareToPlay, and asserted because the buffers below have this many
        // channels.
        ASSERT_TRUE (plugin->setBusesLayout (layout));

        // The same instance is prepared and released for each size in turn, up to 4096, well above
        // the 512 it was created with.
        for (const auto blockSize : { 1, 64, 480, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (channels) + " channels, blocks of " + juce::String (blockSize));
            plugin->prepareToPlay (48000.0, blockSize);

            // Seeded from the case, so a failure repeats with the same samples: stereo blocks of
            // 64 use 64 * 7 + 2 = 450.
            juce::Random random (blockSize * 7 + channels);
            juce::AudioBuffer<float> buffer (channels, blockSize);

            // Every third sample is a special and the rest are random from -1 up to 1. Adding the
            // channel shifts the choice: sample 3 is specials[3] on channel 0 and specials[4] on
            // channel 1. As 3 does not divide the 11 specials, samples 0 to 30 use each of them
            // once; a block of one sample holds only a zero, negative on channel 1.
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, (i % 3 == 0) ? specials[(size_t) (i + c) % std::size (specials)] : random.nextFloat() * 2.0f - 1.0f);

            // Copied now because processBlock works in place and overwrites the buffer.
            const juce::AudioBuffer<float> input (buffer);
            juce::MidiBuffer midi;

            // Each pass takes the previous output as its input, so a change made only after the
            // first block still shows.
            for (int repeat = 0; repeat < 3; ++repeat)
                plugin->processBlock (buffer, midi);

            // Compares bytes, which tells the two zeros apart and lets an unchanged NaN match.
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ (std::memcmp (buffer.getReadPointer (c), input.getReadPointer (c), sizeof (float) * (size_t) blockSize), 0)
                    << "channel " << c;

            EXPECT_TRUE (midi.isEmpty());
            plugin->releaseResources();
        }
    }
}

TEST_P (HostedPlugin, HasNoMidiNoTailAndOneProgram)
{
    auto plugin = format().createTamberlin();

    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (plugin->hasEditor());

    // JUCE's VST3 wrapper always offers the host a bypass parameter of its own; the plug-in adds none.
    const auto& parameters = plugin->getParameters();
    // A format may offer no parameter at all, and the loop then has nothing to check; if there is
    // one, it must be the bypass.
    ASSERT_LE (parameters.size(), 1);
    for (auto* parameter : parameters)
        EXPECT_EQ (parameter, plugin->getBypassParameter());

    EXPECT_LE (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    EXPECT_EQ (plugin->getProgramName (0), facts().programName);
    // Choosing the program already current must be accepted and change nothing.
    plugin->setCurrentProgram (0);
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
}

// The first instance is given the plug-in's own block and saves it in the host's form; the second
// restores that form as a host would. Both saves, unwrapped, must equal the block at the start.
TEST_P (HostedPlugin, StateSurvivesARoundTripThroughTheHost)
{
    // The text holds a line feed and an ampersand, written &#10; and &amp;. A bare line feed in an
    // attribute would be read back as a space, so the trip also covers the escaping.
    const juce::String xml = R"(<?xml version="1.0" encoding="UTF-8"?> <TamberlinState rawLyricText="[ti:Hosted]&#10;[00:01.00]Line &amp; more" )"
                             R"(editableTitle="Hosted" editableArtist="Artist" editableAlbum="Album" fontFamily="Serif" fontColour="ff102030" )"
                             R"(editFontSize="24.0" textEditorBackgroundColour="ff405060" displayBackgroundColour="ff708090"/>)";
    const auto pluginBlock = HostState::makePluginBlock (xml);

    auto first = format().createTamberlin();
    HostState::writePluginBlock (*first, pluginBlock);

    juce::MemoryBlock firstSaved;
    first->getStateInformation (firstSaved);
    EXPECT_EQ (HostState::pluginBlockFromHost (firstSaved), pluginBlock);

    // A fresh instance, so that a value missing from the saved state cannot be supplied by what
    // the first one still holds.
    auto second = format().createTamberlin();
    second->setStateInformation (firstSaved.getData(), (int) firstSaved.getSize());

    juce::MemoryBlock secondSaved;
    second->getStateInformation (secondSaved);
    EXPECT_EQ (HostState::pluginBlockFromHost (secondSaved), pluginBlock);
}
