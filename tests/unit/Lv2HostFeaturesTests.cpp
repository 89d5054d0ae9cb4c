// LV2 hosts send the block lengths in several lawful forms; JUCE's LV2 client reads only one.
// The plug-in's entry point hands JUCE the host's features with those options rewritten.

#include "Lv2HostFeatures.h"
#include "UridMap.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/log/log.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

using tamberlin::test::UridMap;

namespace
{
/** An option's value as raw bytes, so that any size can be sent with any type. */
struct Value
{
    // The URI of the atom type, turned into a number only in optionOf, so one Value can be used
    // with a fresh UridMap in each case.
    const char* type;
    std::vector<unsigned char> bytes;

    template <typename Number>
    static Value of (const char* type, Number number)
    {
        // The size follows Number alone and is not checked against the type: of<double>
        // (LV2_ATOM__Float, 64.0) gives eight bytes labelled atom:Float.
        Value value { type, std::vector<unsigned char> (sizeof (Number)) };
        std::memcpy (value.bytes.data(), &number, sizeof (Number));
        return value;
    }
};

// The option points into value.bytes and copies nothing, so the Value must outlive it. That is why
// the tests below keep their values in named variables or in the case table.
LV2_Options_Option optionOf (UridMap& urids, const char* key, const Value& value)
{
    return { LV2_OPTIONS_INSTANCE, 0, urids (key), (uint32_t) value.bytes.size(), urids (value.type), value.bytes.data() };
}

// Returns the first option with this key, or null. The features must end with a null pointer and
// the options with an entry whose value is null; a key of 0 does not end the list. The features
// pointer itself must not be null.
const LV2_Options_Option* findOption (const LV2_Feature* const* features, LV2_URID key)
{
    for (auto* const* feature = features; *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0)
            for (auto* option = static_cast<const LV2_Options_Option*> ((*feature)->data); option->value != nullptr; ++option)
                if (option->key == key)
                    return option;

    return nullptr;
}

/** The block length JUCE's client reads from these features: only a four-byte atom:Int. */
std::optional<std::int32_t> asJuceReadsIt (const LV2_Feature* const* features, UridMap& urids, const char* key)
{
    // URIDs have meaning only within the map that gave them, so urids must be the map whose
    // feature the host list carried.
    const auto* option = findOption (features, urids (key));

    if (option == nullptr || option->type != urids (LV2_ATOM__Int) || option->size != sizeof (std::int32_t))
        return {};

    std::int32_t value;
    // Copied byte by byte because the option's value is an untyped pointer with no promise of
    // alignment for an int32.
    std::memcpy (&value, option->value, sizeof (value));
    return value;
}

struct BlockLengthCase
{
    const char* name;
    Value value;
    // The length expected, or empty where the value must be refused.
    std::optional<std::int32_t> read;
};
} // namespace

TEST (Lv2HostFeatures, ReadsEveryFormOfABlockLengthAndNothingElse)
{
    // Type and size vary separately, so an eight-byte atom:Float must be read as a double. The
    // refused values include the first one past the range: 2147483647 fits an int32, while
    // 2147483648 does not and must not wrap to a negative length.
    const std::vector<BlockLengthCase> cases {
        { "four-byte atom:Int", Value::of<std::int32_t> (LV2_ATOM__Int, 512), 512 },
        { "eight-byte atom:Int, as Audacity sends it", Value::of<std::int64_t> (LV2_ATOM__Int, 1048576), 1048576 },
        { "eight-byte atom:Long", Value::of<std::int64_t> (LV2_ATOM__Long, 4096), 4096 },
        { "four-byte atom:Long", Value::of<std::int32_t> (LV2_ATOM__Long, 256), 256 },
        { "atom:Float", Value::of<float> (LV2_ATOM__Float, 1024.0f), 1024 },
        { "atom:Double", Value::of<double> (LV2_ATOM__Double, 2048.0), 2048 },
        { "eight-byte atom:Float", Value::of<double> (LV2_ATOM__Float, 64.0), 64 },
        { "largest whole number", Value::of<std::int64_t> (LV2_ATOM__Long, 2147483647), 2147483647 },
        { "zero", Value::of<std::int32_t> (LV2_ATOM__Int, 0), {} },
        { "negative", Value::of<std::int64_t> (LV2_ATOM__Long, -512), {} },
        { "beyond 2^31 - 1", Value::of<std::int64_t> (LV2_ATOM__Long, 2147483648), {} },
        { "a fraction", Value::of<double> (LV2_ATOM__Double, 100.5), {} },
        { "not a number", Value::of<double> (LV2_ATOM__Double, std::nan ("")), {} },
        { "infinite", Value::of<float> (LV2_ATOM__Float, INFINITY), {} },
        { "two-byte atom:Int", Value::of<std::int16_t> (LV2_ATOM__Int, 512), {} },
        { "a string", Value { LV2_ATOM__String, { '5', '1', '2', 0 } }, {} },
    };

    for (const auto& c : cases)
    {
        UridMap urids;
        EXPECT_EQ (Lv2HostFeatures::readBlockLength (optionOf (urids, LV2_BUF_SIZE__maxBlockLength, c.value), urids.map), c.read) << c.name;
    }
}

TEST (Lv2HostFeatures, HandsJuceAudacitysFeaturesWithTheBlockLengthsItCanRead)
{
    // The host's options, the map feature and the lookups at the end share this one map, so a key
    // has the same number in all of them.
    UridMap urids;
    const auto sequenceSize = Value::of<std::int32_t> (LV2_ATOM__Int, 8192);
    // Also an eight-byte atom:Int, but expected to reach JUCE unchanged: only the maximum and the
    // nominal length are checked as rewritten.
    const auto minimum = Value::of<std::int64_t> (LV2_ATOM__Int, 1);
    const auto maximum = Value::of<std::int64_t> (LV2_ATOM__Int, 1048576);
    const auto nominal = Value::of<std::int64_t> (LV2_ATOM__Int, 8192);
    const auto sampleRate = Value::of<float> (LV2_ATOM__Float, 44100.0f);

    // What Audacity 3.2.4 passes to instantiate, in its order.
    const LV2_Options_Option hostOptions[] {
        // The checks below use positions: 0 is the sequence size, 1 the minimum and 4 the sample
        // rate, while 2 and 3 are the lengths to be rewritten.
        optionOf (urids, LV2_BUF_SIZE__sequenceSize, sequenceSize),
        optionOf (urids, LV2_BUF_SIZE__minBlockLength, minimum),
        optionOf (urids, LV2_BUF_SIZE__maxBlockLength, maximum),
        optionOf (urids, LV2_BUF_SIZE__nominalBlockLength, nominal),
        optionOf (urids, "http://lv2plug.in/ns/ext/parameters#sampleRate", sampleRate),
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    LV2_Log_Log log {};
    // The cast drops const because LV2_Feature holds its data as a plain void pointer.
    const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr }, fixed { LV2_BUF_SIZE__fixedBlockLength, nullptr },
        map { LV2_URID__map, &urids.map }, logFeature { LV2_LOG__log, &log }, options { LV2_OPTIONS__options, (void*) hostOptions };
    const LV2_Feature* const host[] { &bounded, &fixed, &map, &logFeature, &options, nullptr };

    const Lv2HostFeatures readable (host);

    // The host sent eight bytes, which asJuceReadsIt turns down, so a match here proves that the
    // size was changed as well as the number kept.
    EXPECT_EQ (asJuceReadsIt (readable.get(), urids, LV2_BUF_SIZE__maxBlockLength), 1048576);
    EXPECT_EQ (asJuceReadsIt (readable.get(), urids, LV2_BUF_SIZE__nominalBlockLength), 8192);

    // Every other feature and option reaches JUCE as the host gave it.
    const std::vector<const LV2_Feature*> expected { &bounded, &fixed, &map, &logFeature };

    // Compares pointers, not contents: the host's own feature objects must be passed on, in the
    // same order.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (readable.get()[i], expected[i]) << i;

    // Only the URI is compared, as the options feature may be a new object that leads to the
    // rewritten list.
    EXPECT_STREQ (readable.get()[4]->URI, LV2_OPTIONS__options);
    EXPECT_EQ (readable.get()[5], nullptr);

    for (const auto& option : { hostOptions[0], hostOptions[1], hostOptions[4] })
    {
        const auto* handedOn = findOption (readable.get(), option.key);
        ASSERT_NE (handedOn, nullptr);
        // The comparison takes in the value pointer, so the option must still point at the host's
        // own bytes.
        EXPECT_EQ (std::memcmp (handedOn, &option, sizeof (option)), 0);
    }
}

TEST (Lv2HostFeatures, NamesALargestBlockOnlyForAHostThatPromisesBoundedBlocks)
{
    struct Case
    {
        const char* name;
        bool bounded, withOptions;
        // Empty leaves the nominal length out of the host's options.
        std::optional<Value> nominal;
        std::optional<std::int32_t> maximum;
    };

    // When a bounded host names no maximum, the larger of its nominal length and the fallback is
    // expected: 131072 replaces the fallback, 256 does not. Without the bounded promise no maximum
    // is named, even though a nominal length is there.
    const std::vector<Case> cases {
        { "bounded, no options feature", true, false, {}, Lv2HostFeatures::fallbackMaxBlockLength },
        { "bounded, options without a largest block", true, true, {}, Lv2HostFeatures::fallbackMaxBlockLength },
        { "bounded, a usual block larger than the default", true, true, Value::of<std::int32_t> (LV2_ATOM__Int, 131072), 131072 },
        { "bounded, a usual block smaller than the default", true, true, Value::of<std::int32_t> (LV2_ATOM__Int, 256), Lv2HostFeatures::fallbackMaxBlockLength },
        { "not bounded", false, true, Value::of<std::int32_t> (LV2_ATOM__Int, 256), {} },
    };

    for (const auto& c : cases)
    {
        UridMap urids;
        std::vector<LV2_Options_Option> hostOptions;

        if (c.nominal.has_value())
            hostOptions.push_back (optionOf (urids, LV2_BUF_SIZE__nominalBlockLength, *c.nominal));

        hostOptions.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

        // The data pointer is taken after the last push_back, since a growing vector may move its
        // elements.
        const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr }, map { LV2_URID__map, &urids.map },
            options { LV2_OPTIONS__options, hostOptions.data() };
        std::vector<const LV2_Feature*> host { &map };

        if (c.bounded)
            host.push_back (&bounded);

        if (c.withOptions)
            host.push_back (&options);

        host.push_back (nullptr);

        const Lv2HostFeatures readable (host.data());
        EXPECT_EQ (readable.getMaxBlockLength(), c.maximum) << c.name;
        // Checks that the list JUCE gets agrees with the getter. In the case without an options
        // feature, this passes only if one has been added to the list.
        EXPECT_EQ (asJuceReadsIt (readable.get(), urids, LV2_BUF_SIZE__maxBlockLength), c.maximum) << c.name;
    }
}

TEST (Lv2HostFeatures, LeavesAHostWithoutAUridMapAsItWas)
{
    const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* const host[] { &bounded, nullptr };

    // Option keys are URIDs, so without a map none can be looked up or written. The bounded
    // promise alone must then not lead to a fallback length.
    const Lv2HostFeatures readable (host);
    EXPECT_EQ (readable.get()[0], &bounded);
    EXPECT_EQ (readable.get()[1], nullptr);
    EXPECT_FALSE (readable.getMaxBlockLength().has_value());

    // A null feature list must still give an array that can be walked, holding just its closing
    // null.
    const Lv2HostFeatures none (nullptr);
    EXPECT_EQ (none.get()[0], nullptr);
}
