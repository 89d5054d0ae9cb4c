#pragma once

#include "PluginBundle.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tamberlin::test
{
/** One of the formats Tamberlin is built in. */
struct HostedFormat
{
    /** "VST3" or "LV2". */
    const char* name;

    /** The bundle under test: the built one, or the one that TAMBERLIN_VST3_BUNDLE or
        TAMBERLIN_LV2_BUNDLE in the environment names (the installed package's, say). */
    PluginBundle bundle() const;

    /** The plug-in as this format's hosting describes it. */
    juce::PluginDescription findTamberlin() const;

    /** A new instance, created through the host path at 48 kHz with blocks of up to 512 samples. */
    std::unique_ptr<juce::AudioPluginInstance> createTamberlin() const;
};

extern const HostedFormat vst3;
extern const HostedFormat lv2;

/** The permanent identity LV2 hosts know Tamberlin by. */
extern const char* const lv2Uri;

/** Both formats, for tests that must hold in each. */
std::vector<HostedFormat> allFormats();

/** How a test names a format. */
inline void PrintTo (const HostedFormat& format, std::ostream* out)
{
    *out << format.name;
}

/** A format's hosting, and whether a window manager runs: for the tests that run on an X
    server of their own (OwnXServer). */
using FormatOnDesktop = std::tuple<HostedFormat, bool>;

/** Every format, with a window manager and without one. */
inline auto allFormatsOnDesktops()
{
    return ::testing::Combine (::testing::ValuesIn (allFormats()), ::testing::Values (false, true));
}

/** How such a test is named: "VST3UnderOpenbox", "LV2WithoutAWindowManager". */
inline std::string nameOf (const ::testing::TestParamInfo<FormatOnDesktop>& info)
{
    return std::string (std::get<0> (info.param).name) + (std::get<1> (info.param) ? "UnderOpenbox" : "WithoutAWindowManager");
}
} // namespace tamberlin::test
