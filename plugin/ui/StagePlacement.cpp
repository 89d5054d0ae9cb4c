/*
 * Stores a stage window's placement as attributes of one XML element and reads it back. Saving and
 * loading must agree on the tag and attribute names. A missing, malformed or incomplete file loads
 * as no placement.
 */
#include "StagePlacement.h"

#include "UserSettingsFolder.h"

namespace
{
const juce::Identifier rootTag ("TamberlinStage");

juce::String rectangleText (juce::Rectangle<int> r)
{
    return r.toString();
}

std::optional<juce::Rectangle<int>> readRectangle (const juce::XmlElement& xml, const char* name)
{
    const auto text = xml.getStringAttribute (name);

    // Stored as "x y width height": "10 20 960 540" gives four tokens, a missing attribute none.
    if (juce::StringArray::fromTokens (text, false).size() != 4)
        return {};

    const auto r = juce::Rectangle<int>::fromString (text);

    // A width or height of zero or less is refused, so "10 20 0 540" yields nothing.
    if (r.isEmpty())
        return {};

    return r;
}
} // namespace

juce::File StagePlacement::file()
{
    return UserSettingsFolder::get().getChildFile ("stage.settings");
}

std::optional<StagePlacement> StagePlacement::load()
{
    const auto xml = juce::XmlDocument::parse (file());

    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return {};

    const auto screen = readRectangle (*xml, "screenArea");
    const auto window = readRectangle (*xml, "windowBounds");

    // Both rectangles are required; a missing name or flag just reads as empty or false.
    if (! screen.has_value() || ! window.has_value())
        return {};

    return StagePlacement { xml->getStringAttribute ("screen"), *screen, *window, xml->getBoolAttribute ("fullScreen"),
                            xml->getBoolAttribute ("keepInFront") };
}

bool StagePlacement::save() const
{
    juce::XmlElement xml (rootTag);
    xml.setAttribute ("screen", screenName);
    xml.setAttribute ("screenArea", rectangleText (screenArea));
    xml.setAttribute ("windowBounds", rectangleText (windowBounds));
    xml.setAttribute ("fullScreen", fullScreen);
    xml.setAttribute ("keepInFront", keepInFront);

    // An existing folder counts as created; if creating it fails, the write is skipped and the
    // result is false.
    const auto target = file();
    return target.getParentDirectory().createDirectory().wasOk() && xml.writeTo (target);
}

bool StagePlacement::operator== (const StagePlacement& other) const
{
    return screenName == other.screenName && screenArea == other.screenArea && windowBounds == other.windowBounds && fullScreen == other.fullScreen
           && keepInFront == other.keepInFront;
}
