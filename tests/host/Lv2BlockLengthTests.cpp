// An LV2 host that promises bounded blocks but names no largest one gets an instance sized to a
// guess. Blocks longer than the guess still pass through untouched, and never reach JUCE's
// wrapper whole: it would grow its buffers on the audio thread, which the sanitizer build
// reports as JUCE's assertion that a block is longer than prepared.

#include "HostedPlugin.h"
#include "UridMap.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tamberlin::test;

namespace
{
/** The bundle's module, opened as an LV2 host opens it, and closed again. */
struct Lv2Module
{
    void* handle = dlopen (lv2.bundle().getBinary().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    ~Lv2Module()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    const LV2_Descriptor* descriptor() const
    {
        auto entry = handle != nullptr ? reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (handle, "lv2_descriptor")) : nullptr;
        return entry != nullptr ? entry (0) : nullptr;
    }
};
} // namespace

TEST (Lv2BlockLength, BlocksLongerThanAGuessedLimitPassThroughInPieces)
{
    Lv2Module module;
    const auto* plugin = module.descriptor();
    ASSERT_NE (plugin, nullptr) << dlerror();

    UridMap urids;
    const LV2_Options_Option noOptions[] { { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Feature map { LV2_URID__map, &urids.map }, bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr },
        options { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (noOptions) };
    const LV2_Feature* const features[] { &map, &bounded, &options, nullptr };

    const auto bundle = lv2.bundle().getFolder().getFullPathName() + "/";
    auto* instance = plugin->instantiate (plugin, 48000.0, bundle.toRawUTF8(), features);
    ASSERT_NE (instance, nullptr);

    constexpr uint32_t longest = 20000;
    std::vector<float> in[2], out[2];
    juce::Random random (17);

    for (auto* channel : { &in[0], &in[1], &out[0], &out[1] })
        channel->assign (longest, 0.0f);

    for (auto& channel : in)
        for (auto& sample : channel)
            sample = random.nextFloat() * 2.0f - 1.0f;

    LV2_Atom_Sequence events { { sizeof (LV2_Atom_Sequence_Body), urids (LV2_ATOM__Sequence) }, { 0, 0 } };
    alignas (LV2_Atom_Sequence) unsigned char reported[4096] {};
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    void* const ports[] { in[0].data(), in[1].data(), out[0].data(), out[1].data(), &events, reported, &latency, &freeWheeling, &enabled };

    for (uint32_t port = 0; port < std::size (ports); ++port)
        plugin->connect_port (instance, port, ports[port]);

    plugin->activate (instance);

    for (const auto frames : { 512u, 8192u, 8193u, longest, 1u })
    {
        SCOPED_TRACE (juce::String (frames) + " frames");

        for (auto& channel : out)
            std::fill (channel.begin(), channel.end(), -2.0f);

        reinterpret_cast<LV2_Atom*> (reported)->size = sizeof (reported) - sizeof (LV2_Atom);
        plugin->run (instance, frames);

        for (size_t c = 0; c < 2; ++c)
        {
            EXPECT_EQ (std::memcmp (out[c].data(), in[c].data(), frames * sizeof (float)), 0) << "channel " << c;

            if (frames < longest)
            {
                EXPECT_EQ (out[c][frames], -2.0f) << "nothing written past the block, channel " << c;
            }
        }

        EXPECT_LE (reinterpret_cast<LV2_Atom*> (reported)->size, sizeof (reported) - sizeof (LV2_Atom)) << "the host's event output is left sound";
    }

    plugin->deactivate (instance);
    plugin->cleanup (instance);
}
