/*
 * Copies an X window's current contents into a JUCE image. The window's state is checked first,
 * then its pixels are fetched in one XImage, and each pixel is split into red, green and blue by
 * the masks that image carries. A failed step gives an invalid image.
 */
#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    // A zero mask has no lowest set bit to count, and the division below would be by zero.
    if (mask == 0)
        return 0;

    // Scales a field of any width to 0..255: with mask 0x07E0, a field value of 32 out of 63 gives
    // 32 * 255 / 63 = 129.
    const auto value = (pixel & mask) >> __builtin_ctzl (mask);
    const auto maximum = mask >> __builtin_ctzl (mask);
    return (juce::uint8) (value * 255 / maximum);
}
} // namespace

juce::Image WindowCapture::capture (unsigned long windowId)
{
    // A connection of our own: JUCE's is internal to it.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    const auto window = (::Window) windowId;
    XWindowAttributes attributes;

    // XGetImage raises a BadMatch error for a window that is not viewable.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    auto* pixels = XGetImage (display, window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height, AllPlanes, ZPixmap);

    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (pixels, x, y);
            bitmap.setPixelColour (x, y, juce::Colour (channel (pixel, pixels->red_mask), channel (pixel, pixels->green_mask), channel (pixel, pixels->blue_mask)));
        }
    }

    XDestroyImage (pixels);
    return image;
}
