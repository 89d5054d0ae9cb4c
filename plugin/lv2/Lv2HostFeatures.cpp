/*
 * Builds the feature list given to JUCE from the host's, swapping the host's options for a rebuilt
 * array in which block lengths are four-byte atom:Int values. The constructor copies the feature
 * pointers, sorts the host's options into block lengths and the rest, then appends the lengths
 * that could be read. Its order matters: the lengths are settled before options point at them, and
 * the option array is complete before the feature points at it.
 */
#include "Lv2HostFeatures.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Option values arrive as untyped pointers with no promise of alignment, so the bytes are copied
// rather than dereferenced.
template <typename Type>
Type readUnaligned (const void* data)
{
    Type value;
    std::memcpy (&value, data, sizeof (Type));
    return value;
}

const LV2_Feature* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return *feature;

    return nullptr;
}

template <typename Data>
const Data* findFeatureData (const LV2_Feature* const* features, const char* uri)
{
    const auto* feature = findFeature (features, uri);
    return feature != nullptr ? static_cast<const Data*> (feature->data) : nullptr;
}

std::optional<std::int32_t> wholeBlockLength (double value)
{
    // The range is checked before the cast, which is undefined for a double no int32 can hold.
    // 512.0 gives 512; 512.5, 0.0 and NaN give nothing.
    if (! std::isfinite (value) || value < 1.0 || value > (double) std::numeric_limits<std::int32_t>::max() || value != std::floor (value))
        return {};

    return (std::int32_t) value;
}

std::optional<std::int32_t> wholeBlockLength (std::int64_t value)
{
    if (value < 1 || value > std::numeric_limits<std::int32_t>::max())
        return {};

    return (std::int32_t) value;
}
} // namespace

std::optional<std::int32_t> Lv2HostFeatures::readBlockLength (const LV2_Options_Option& option, const LV2_URID_Map& map)
{
    if (option.value == nullptr)
        return {};

    const auto isType = [&] (const char* uri) { return option.type == map.map (map.handle, uri); };

    // The type only chooses between integer and floating point; the size decides the width read,
    // so an atom:Int of eight bytes is read as an int64.
    if (isType (LV2_ATOM__Int) || isType (LV2_ATOM__Long))
    {
        if (option.size == sizeof (std::int32_t))
            return wholeBlockLength ((std::int64_t) readUnaligned<std::int32_t> (option.value));

        if (option.size == sizeof (std::int64_t))
            return wholeBlockLength (readUnaligned<std::int64_t> (option.value));
    }
    else if (isType (LV2_ATOM__Float) || isType (LV2_ATOM__Double))
    {
        if (option.size == sizeof (float))
            return wholeBlockLength ((double) readUnaligned<float> (option.value));

        if (option.size == sizeof (double))
            return wholeBlockLength (readUnaligned<double> (option.value));
    }

    return {};
}

Lv2HostFeatures::Lv2HostFeatures (const LV2_Feature* const* hostFeatures)
{
    const auto* map = findFeatureData<LV2_URID_Map> (hostFeatures, LV2_URID__map);
    const auto* hostOptions = findFeatureData<LV2_Options_Option> (hostFeatures, LV2_OPTIONS__options);
    const auto bounded = findFeature (hostFeatures, LV2_BUF_SIZE__boundedBlockLength) != nullptr;

    for (auto* const* feature = hostFeatures; feature != nullptr && *feature != nullptr; ++feature)
        features.push_back (*feature);

    // Without a URID map no option can be read; without options or a promise of bounded blocks
    // there is nothing to hand on. JUCE refuses such hosts, as it always did.
    if (map == nullptr || (hostOptions == nullptr && ! bounded))
    {
        // On this path the host's own options feature, if any, is passed on as it came; the list
        // still needs its terminator.
        features.push_back (nullptr);
        return;
    }

    const auto maxKey = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    const auto nominalKey = map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength);
    const auto intType = map->map (map->handle, LV2_ATOM__Int);

    // JUCE's client reads up to the first option without a value, so the list ends there too.
    for (auto* option = hostOptions; option != nullptr && option->value != nullptr; ++option)
    {
        // The first readable value of each key wins. Later duplicates fail all three tests and are
        // dropped.
        if (option->key == maxKey && ! maxBlockLength.has_value())
            maxBlockLength = readBlockLength (*option, *map);
        else if (option->key == nominalKey && ! nominalBlockLength.has_value())
            nominalBlockLength = readBlockLength (*option, *map);
        else if (option->key != maxKey && option->key != nominalKey)
            options.push_back (*option);
    }

    if (! maxBlockLength.has_value() && bounded)
    {
        // A nominal length of 512, or none, gives 65536; one of 100000 gives 100000.
        maxBlockLength = std::max (fallbackMaxBlockLength, nominalBlockLength.value_or (0));
    }

    // The options point at the values this object keeps.
    const auto addBlockLength = [&] (LV2_URID key, const std::optional<std::int32_t>& length) {
        // The length is taken by reference so that the address stored is the member's, not that of
        // a temporary copy.
        if (length.has_value())
            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, key, sizeof (std::int32_t), intType, &*length });
    };

    addBlockLength (maxKey, maxBlockLength);
    addBlockLength (nominalKey, nominalBlockLength);
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

    // Taken after the last push_back, since growing the vector may move its storage.
    optionsFeature.data = options.data();
    bool replaced = false;

    for (auto& feature : features)
    {
        // This loop reads every entry's URI, so it must run before the null terminator is added.
        if (std::strcmp (feature->URI, LV2_OPTIONS__options) == 0)
        {
            feature = &optionsFeature;
            replaced = true;
        }
    }

    // Reached when the host promises bounded blocks but sends no options feature.
    if (! replaced)
        features.push_back (&optionsFeature);

    features.push_back (nullptr);
}
