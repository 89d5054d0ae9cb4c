#include "StageView.h"

#include "CountIn.h"
#include "LineWrapping.h"
#include "ShownLines.h"

namespace
{
// The next line is as large, against the current one, as on the plug-in window's display.
constexpr float nextLineScale = 0.55f;

// Of the window's height: the band of the count-in and the next line, beneath the current line.
constexpr float nextBandShare = 0.3f;

// The margin all round, of the window's smaller side.
constexpr float marginShare = 0.04f;

constexpr float smallestHeight = 6.0f;

/** The widest stretch of `text` that no line may be broken inside. */
juce::String widestUnbreakable (const juce::String& text, const juce::Font& font)
{
    const auto breaks = LineWrapping::breaksIn (text);
    juce::String widest;
    auto widestWidth = 0.0f;
    auto start = 0;

    for (auto i = 1; i <= text.length(); ++i)
    {
        if (i < text.length() && ! breaks[(size_t) i])
            continue;

        const auto piece = text.substring (start, i).trim();

        if (const auto width = font.getStringWidthFloat (piece); width > widestWidth)
        {
            widest = piece;
            widestWidth = width;
        }

        start = i;
    }

    return widest;
}
} // namespace

StageView::StageView()
{
    setOpaque (true);
}

StageView::~StageView() = default;

float StageView::fittingHeight (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, float largest)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || area.isEmpty())
        return largest;

    const auto widest = widestUnbreakable (trimmed, font.withHeight (100.0f));
    const auto fits = [&] (float height) {
        const auto sized = font.withHeight (height);

        if (sized.getStringWidthFloat (widest) > (float) area.getWidth())
            return false;

        TextLine probe;
        probe.layOut (trimmed, sized, area);
        return ! probe.isCutShort();
    };

    // The largest height that fits, to a tenth of a pixel: the sizes that fit are those below
    // a threshold, as a larger font needs more room.
    auto low = smallestHeight, high = juce::jmax (smallestHeight, largest);

    if (fits (high))
        return high;

    while (high - low > 0.1f)
    {
        const auto middle = (low + high) * 0.5f;
        (fits (middle) ? low : high) = middle;
    }

    return low;
}

void StageView::show (const SettingsStore::Snapshot& settings, std::optional<double> time)
{
    const auto& lines = settings.parsedLyrics->lines;
    ShownLines shown;
    auto newDots = 0;

    // A line shows as early as the singer asked, and its count-in ends that much earlier.
    if (time.has_value())
    {
        shown = ShownLines::at (lines, *time + settings.showLinesEarly);
        newDots = CountIn::dotsAt (lines, *time + settings.showLinesEarly);
    }
    else if (! lines.empty())
    {
        shown = ShownLines::at (lines, lines.front().time);
    }

    // JUCE takes a font without a family name for a mistake; the display's default is meant.
    const auto wantedFamily = settings.fontFamily.isNotEmpty() ? settings.fontFamily : juce::Font::getDefaultSansSerifFontName();
    const auto textChanged = shown.current != currentText || shown.next != nextText || wantedFamily != family;
    const auto looksChanged = settings.fontColour != colour || settings.displayBackgroundColour != background || newDots != dots;

    if (! textChanged && ! looksChanged)
        return;

    currentText = shown.current;
    nextText = shown.next;
    family = wantedFamily;
    colour = settings.fontColour;
    background = settings.displayBackgroundColour;
    dots = newDots;

    if (textChanged)
        laidOut = false;

    ++repaintsAsked;
    repaint();
}

void StageView::resized()
{
    laidOut = false;
}

void StageView::layOut()
{
    laidOut = true;
    ++layouts;

    auto area = getLocalBounds().reduced (juce::roundToInt ((float) juce::jmin (getWidth(), getHeight()) * marginShare));
    auto band = area.removeFromBottom (juce::roundToInt ((float) getHeight() * nextBandShare));
    currentArea = area;
    dotsArea = band.removeFromTop (band.getHeight() / 3);
    nextArea = band;

    const juce::Font bold (family, 10.0f, juce::Font::bold), plain (family, 10.0f, juce::Font::plain);
    currentHeight = fittingHeight (currentText, bold, currentArea, (float) currentArea.getHeight());
    nextHeight = fittingHeight (nextText, plain, nextArea, juce::jmin ((float) nextArea.getHeight(), currentHeight * nextLineScale));

    currentLine.layOut (currentText, bold.withHeight (currentHeight), currentArea);
    nextLine.layOut (nextText, plain.withHeight (nextHeight), nextArea);
}

void StageView::paint (juce::Graphics& g)
{
    if (! laidOut)
        layOut();

    g.fillAll (background);

    g.setColour (colour);
    currentLine.paint (g, juce::Justification::centred);

    g.setColour (colour.withAlpha ((juce::uint8) 0x99));
    nextLine.paint (g, juce::Justification::centred);

    if (dots == 0)
        return;

    // Three places, the dots still to go filled, from the left: the last to go out is the one
    // nearest the line's start.
    const auto diameter = juce::jmin ((float) dotsArea.getHeight() * 0.6f, (float) dotsArea.getWidth() / 8.0f);
    const auto centre = dotsArea.toFloat().getCentre();
    g.setColour (colour);

    for (int i = 0; i < dots; ++i)
    {
        const auto x = centre.x + ((float) i - 1.0f) * diameter * 2.0f;
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre ({ x, centre.y }));
    }
}
