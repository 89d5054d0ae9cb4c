#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>
#include <vector>

/**
    The features an LV2 host passes to instantiate, in the form JUCE's LV2 client reads.

    JUCE reads the largest block length from an option typed atom:Bool, atom:Int, atom:Long,
    atom:Float or atom:Double only when its size is that type's own (4, 4, 8, 4 and 8 bytes), and
    refuses to start without one; a value it reads is taken as it is, zero, negative or
    fractional. LV2 hosts also send the length as an eight-byte atom:Int (Audacity) or a four-byte
    atom:Long. This copy carries the host's features unchanged but for the block-length options,
    which it hands on as four-byte atom:Int values when they hold a whole number of at least one,
    and drops otherwise. Where a host promises bounded blocks without naming a largest one that
    can be read, it names a guess, large enough for any block a host runs: JUCE sizes its buffers
    to it, and would grow them on the audio thread for a longer block. The buffers cost only the
    memory a block touches.

    It points into itself, so it is neither copied nor moved; it must outlive the call it is
    passed to, not the instance.
*/
class Lv2HostFeatures
{
public:
    /** The largest block length handed on when a host promises bounded blocks but gives none
        that can be read; a larger usual block length the host gives is taken instead. */
    static constexpr std::int32_t fallbackMaxBlockLength = 65536;

    /** `hostFeatures` is the host's null-terminated list; it may be null. */
    explicit Lv2HostFeatures (const LV2_Feature* const* hostFeatures);

    Lv2HostFeatures (const Lv2HostFeatures&) = delete;
    Lv2HostFeatures& operator= (const Lv2HostFeatures&) = delete;

    /** The null-terminated list to hand to JUCE. */
    const LV2_Feature* const* get() const noexcept { return features.data(); }

    /** The largest block length handed on, if any. */
    std::optional<std::int32_t> getMaxBlockLength() const noexcept { return maxBlockLength; }

    /** A block length as a host may give it: a whole number from 1 to 2^31 - 1 in an atom:Int or
        atom:Long of four or eight bytes, or an atom:Float or atom:Double of either size. */
    static std::optional<std::int32_t> readBlockLength (const LV2_Options_Option& option, const LV2_URID_Map& map);

private:
    std::vector<LV2_Options_Option> options;
    std::optional<std::int32_t> maxBlockLength, nominalBlockLength;
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    std::vector<const LV2_Feature*> features;
};
