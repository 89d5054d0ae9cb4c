#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamberlin::test
{
/** What the plug-in's window shows, told from a picture X gave of it. */
struct WindowPictures
{
    static inline const juce::Colour editBackground { 0xff2b2b2b };
    static inline const juce::Colour displayBackground { 0xff000000 };

    /** Whether two colours differ by no more than X's rounding. */
    static bool near (juce::Colour actual, juce::Colour expected)
    {
        return std::abs (actual.getRed() - expected.getRed()) + std::abs (actual.getGreen() - expected.getGreen())
                   + std::abs (actual.getBlue() - expected.getBlue())
               <= 6;
    }

    /** Pixels brighter than half, every second one in each direction. */
    static int brightPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    ++count;

        return count;
    }

    /** The edit panel, its background at the top left. */
    static bool showsEditPanel (const juce::Image& image)
    {
        return image.isValid() && near (image.getPixelAt (3, 3), editBackground);
    }

    /** The display with the current line drawn in the light font colour. */
    static bool showsDisplayWithALine (const juce::Image& image)
    {
        return image.isValid() && near (image.getPixelAt (3, 3), displayBackground) && brightPixelsIn (image, { 0, 0, 820, 590 }) > 50;
    }
};
} // namespace tamberlin::test
