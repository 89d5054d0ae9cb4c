#pragma once

#include <juce_graphics/juce_graphics.h>

/** The window's dark colour theme, shared by the look-and-feel and the edit panel. */
namespace TamberlinTheme
{
/** Background of the window and of the edit panel. */
inline const juce::Colour mainBackground { 0xff2b2b2b };

/** Background of the edit panel's header and framed areas. */
inline const juce::Colour panelBackground { 0xff3a3a3a };

/** Outlines, borders, inactive tracks and ticks. */
inline const juce::Colour panelBorder { 0xff5a5a5a };

/** Text of labels and controls. */
inline const juce::Colour chromeText { 0xffe0e0e0 };

/** Highlights: focus outline, ticks, arrows, slider thumbs, menu highlight. */
inline const juce::Colour accent { 0xff5aa9e6 };

/** Background of buttons, combo boxes, text editors and menus. */
inline const juce::Colour controlBackground { 0xff2f2f2f };
} // namespace TamberlinTheme
