// Measures a plug-in's first window in a fresh process, as a host opens it: from the process's
// start to main, loading the module, the first instance, and from creating the editor to its
// first complete paint, with the resident memory each step adds. One run per process:
//   tamberlin-first-window BUNDLE.vst3
#include "MessageLoop.h"
#include "PluginBundle.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <unistd.h>

namespace
{
double bootClockMs()
{
    timespec now {};
    clock_gettime (CLOCK_BOOTTIME, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

// When the kernel started this process, on the same clock.
double processStartMs()
{
    const auto stat = juce::File ("/proc/self/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
    return (double) fields[20].getLargeIntValue() * 1000.0 / (double) sysconf (_SC_CLK_TCK);
}

struct Resident
{
    double total = 0.0, files = 0.0;

    Resident operator- (const Resident& other) const { return { total - other.total, files - other.files }; }
};

// The process's resident memory, and the part of it that maps files (modules and fonts).
Resident residentMegabytes()
{
    const auto statm = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", {});
    const auto megabytes = [&statm] (int field) { return (double) statm[field].getLargeIntValue() * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0); };
    return { megabytes (1), megabytes (2) };
}

// The kernel maps a module's pages as the page cache holds them, in large folios whose size
// depends on how the file came into the cache: a freshly linked module looks bigger than the
// same module read from disk. Dropping the bundle from the cache first makes each run a host's
// first load of the module, whatever the build or an earlier run left there.
void dropFromPageCache (const juce::File& bundle)
{
    for (const auto& entry : juce::RangedDirectoryIterator (bundle, true, "*", juce::File::findFiles))
    {
        const auto fd = open (entry.getFile().getFullPathName().toRawUTF8(), O_RDONLY);

        if (fd >= 0)
        {
            posix_fadvise (fd, 0, 0, POSIX_FADV_DONTNEED);
            close (fd);
        }
    }
}

// A hash of what X shows in the window, the plug-in's embedded window included.
std::optional<size_t> frameOf (Display* display, ::Window window)
{
    XWindowAttributes attributes;

    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    auto* image = XGetImage (display, window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    const auto hash = std::hash<std::string_view>() ({ image->data, (size_t) image->bytes_per_line * (size_t) image->height });
    XDestroyImage (image);
    return hash;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto atMain = bootClockMs();
    const auto startupMs = atMain - processStartMs();

    if (argc != 2)
    {
        std::cerr << "usage: tamberlin-first-window BUNDLE.vst3\n";
        return 2;
    }

    // JUCE's X error handlers, without an application.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI gui;

    const PluginBundle bundle { juce::File (juce::String (argv[1])) };
    juce::String error;
    dropFromPageCache (juce::File (juce::String (argv[1])));
    const auto beforeLoad = bootClockMs();
    const auto memoryBefore = residentMegabytes();

    if (! bundle.describe (error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    const auto loaded = bootClockMs();
    auto instance = bundle.load (48000.0, 512, error);

    if (instance == nullptr)
    {
        std::cerr << error << "\n";
        return 1;
    }

    const auto instantiated = bootClockMs();
    const auto memoryInstance = residentMegabytes();

    juce::Component window;
    window.setOpaque (true);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);

    const auto beforeEditor = bootClockMs();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    window.setSize (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);
    window.setVisible (true);

    auto* display = XOpenDisplay (nullptr);
    const auto windowId = (::Window) window.getPeer()->getNativeHandle();

    // Frames are sampled until the picture has held still for a second; the first complete paint
    // is the first frame that shows the final picture.
    std::vector<std::pair<double, size_t>> frames;

    tamberlin::test::runMessageLoopUntil (
        [&] {
            if (const auto frame = frameOf (display, windowId))
            {
                const auto now = bootClockMs();

                if (frames.empty() || frames.back().second != *frame)
                    frames.emplace_back (now, *frame);
                else if (now - frames.back().first > 1000.0)
                    return true;
            }

            return false;
        },
        20000);

    const auto memoryWindow = residentMegabytes();
    XCloseDisplay (display);

    if (frames.empty())
    {
        std::cerr << "the window never showed\n";
        return 1;
    }

    const auto firstPaint = frames.back().first;

    std::cout << juce::File (juce::String (argv[1])).getFileNameWithoutExtension()
              << "  start " << juce::String (startupMs, 1) << " ms"
              << "  load " << juce::String (loaded - beforeLoad, 1) << " ms"
              << "  instance " << juce::String (instantiated - loaded, 1) << " ms"
              << "  editor to first paint " << juce::String (firstPaint - beforeEditor, 1) << " ms"
              << "  rss: instance +" << juce::String ((memoryInstance - memoryBefore).total, 2) << " MB"
              << " (files +" << juce::String ((memoryInstance - memoryBefore).files, 2) << ")"
              << ", window +" << juce::String ((memoryWindow - memoryInstance).total, 2) << " MB" << std::endl;

    editor.reset();
    instance.reset();
    return 0;
}
