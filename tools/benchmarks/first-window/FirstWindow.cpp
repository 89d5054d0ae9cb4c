// Measures a plug-in's first window in a fresh process, as a host opens it: from the process's
// start to main, loading the module, the first instance, and from creating the editor to its
// first complete paint, with the resident memory each step adds. Then, with --idle, the
// processor time the whole process takes over some seconds with the window open while the host
// plays a song and a sung tone, and the time each block takes the plug-in as the host calls it;
// with --instances, the memory of that many instances, each given a song, without windows and
// with them (--empty-instances: without songs). One run per process:
//   tamberlin-first-window BUNDLE.vst3 [--idle SECONDS | --instances COUNT | --empty-instances COUNT]
#include "FakePlayHead.h"
#include "HostState.h"
#include "MessageLoop.h"
#include "PluginBundle.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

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

// The resident memory by what it holds, in MB, from the kernel's map of the process: where a
// window's memory goes, beside a blank window's.
struct ResidentKinds
{
    static constexpr const char* names[] = { "shared images", "heap", "text libraries", "font files", "plug-in code", "other" };
    std::array<double, 6> megabytes {};

    ResidentKinds operator- (const ResidentKinds& other) const
    {
        ResidentKinds difference;

        for (size_t i = 0; i < megabytes.size(); ++i)
            difference.megabytes[i] = megabytes[i] - other.megabytes[i];

        return difference;
    }
};

size_t kindOf (const std::string& mapping, const std::string& bundleName)
{
    const auto has = [&mapping] (const char* part) { return mapping.find (part) != std::string::npos; };

    if (has ("/SYSV"))
        return 0;

    if (mapping.empty() || has ("[heap]") || has ("[stack"))
        return 1;

    if (has ("libfreetype") || has ("libfontconfig") || has ("libexpat") || has ("libharfbuzz") || has ("libpango") || has ("libfribidi")
        || has ("libglib") || has ("libgobject") || has ("libpng"))
        return 2;

    if (has ("/fonts/") || has (".ttf") || has (".otf") || has (".ttc") || has ("fontconfig/"))
        return 3;

    if (has (bundleName.c_str()))
        return 4;

    return 5;
}

ResidentKinds residentByKind (const std::string& bundleName)
{
    ResidentKinds kinds;
    std::ifstream smaps ("/proc/self/smaps");
    std::string line, mapping;

    while (std::getline (smaps, line))
    {
        if (line.rfind ("Rss:", 0) == 0)
            kinds.megabytes[kindOf (mapping, bundleName)] += std::stod (line.substr (4)) / 1024.0;
        else if (const auto first = line.substr (0, line.find (' ')); first.find ('-') != std::string::npos && first.find (':') == std::string::npos)
        {
            // A mapping's first line: its address range, permissions, offset, device, inode and
            // name, if it has one; the lines of figures that follow begin with a name and a colon.
            std::istringstream fields (line);
            std::string range, permissions, offset, device, inode;
            fields >> range >> permissions >> offset >> device >> inode;
            std::getline (fields >> std::ws, mapping);
        }
    }

    return kinds;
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

/** A host playing: blocks of 512 frames at 48 kHz on an audio thread of its own, as fast as
    they would come, with the play head moving on; the audio is a sung tone (a voice's harmonics
    at 220 Hz, phrases of 1.5 s and pauses of 0.5 s), which Tamberlin's window hears. Given
    several plug-ins, it plays each block through each in turn, the first of them alternating, as
    a host plays the plug-ins of several tracks: one thread, core and clock speed for all, so that
    their times compare block by block. The time each block takes each plug-in, as the host calls
    it, is kept. */
class Playing : private juce::Thread
{
public:
    explicit Playing (std::vector<juce::AudioPluginInstance*> p)
        : juce::Thread ("host audio"),
          plugins (std::move (p)),
          played (plugins.size())
    {
        for (auto* plugin : plugins)
        {
            plugin->setPlayHead (&playHead);
            plugin->prepareToPlay (48000.0, 512);
        }

        startThread (Priority::high);
    }

    ~Playing() override
    {
        stopThread (-1);

        for (auto* plugin : plugins)
        {
            plugin->releaseResources();
            plugin->setPlayHead (nullptr);
        }
    }

private:
    /** What the blocks took one plug-in. */
    struct Played
    {
        std::atomic<juce::uint64> nanoseconds { 0 };
        std::array<std::atomic<juce::uint32>, 4096> lastBlocks {};
    };

    void run() override
    {
        juce::AudioBuffer<float> tone (2, 512), buffer (2, 512);
        juce::MidiBuffer midi;
        auto seconds = 0.0;

        while (! threadShouldExit())
        {
            playHead.set (true, seconds);

            for (int i = 0; i < 512; ++i)
            {
                const auto t = seconds + i / 48000.0;
                const auto sung = std::fmod (t, 2.0) < 1.5;
                auto sample = 0.0;

                for (int harmonic = 1; harmonic <= 4; ++harmonic)
                    sample += std::sin (juce::MathConstants<double>::twoPi * 220.0 * harmonic * t) / harmonic;

                tone.setSample (0, i, sung ? (float) (0.2 * sample) : 0.0f);
                tone.setSample (1, i, sung ? (float) (0.2 * sample) : 0.0f);
            }

            const auto block = blocks.load();

            for (size_t turn = 0; turn < plugins.size(); ++turn)
            {
                const auto which = (turn + (size_t) block) % plugins.size();
                buffer.makeCopyOf (tone, true);

                const auto before = std::chrono::steady_clock::now();
                plugins[which]->processBlock (buffer, midi);
                const auto took = std::chrono::steady_clock::now() - before;

                const auto nanoseconds = (juce::uint64) std::chrono::duration_cast<std::chrono::nanoseconds> (took).count();
                played[which].lastBlocks[(size_t) (block % 4096)].store ((juce::uint32) juce::jmin (nanoseconds, (juce::uint64) 0xffffffff));
                played[which].nanoseconds.fetch_add (nanoseconds);
            }

            blocks.store (block + 1);
            seconds += 512.0 / 48000.0;

            if (! backToBack.load())
                wait (10);
        }
    }

public:
    /** The blocks played so far, and the nanoseconds they took the plug-in given as `which`. */
    std::pair<juce::uint64, juce::uint64> blocksAndNanoseconds (size_t which = 0) const { return { blocks.load(), played[which].nanoseconds.load() }; }

    /** The median time a block took the plug-in `which` among those numbered from `first` to the
        last played, at most the last few thousand: the host's thread can be preempted in the
        middle of a block, which a mean of the few hundred blocks a sound card's pace plays would
        carry. */
    double medianNanosecondsSince (juce::uint64 first, size_t which = 0) const
    {
        const auto last = blocks.load();
        std::vector<juce::uint32> took;

        for (auto block = juce::jmax (first, last - juce::jmin (last, (juce::uint64) 4096)); block < last; ++block)
            took.push_back (played[which].lastBlocks[(size_t) (block % 4096)].load());

        if (took.empty())
            return 0.0;

        std::nth_element (took.begin(), took.begin() + (std::ptrdiff_t) (took.size() / 2), took.end());
        return (double) took[took.size() / 2];
    }

    /** Plays the blocks one after another without waiting, as an offline render does: the
        plug-in's own cost with warm caches, apart from what the rest of the process evicts
        between blocks a host plays in real time. */
    void playBackToBack() { backToBack.store (true); }

private:
    std::vector<juce::AudioPluginInstance*> plugins;
    std::vector<Played> played;
    std::atomic<juce::uint64> blocks { 0 };
    std::atomic<bool> backToBack { false };
    tamberlin::test::FakePlayHead playHead { true, 0.0 };
};

/** A song with a line every few seconds, as the demo songs have. */
juce::MemoryBlock songState()
{
    juce::String song ("[ti:Lantern Road]\n");

    for (int line = 0; line < 40; ++line)
        song << juce::String::formatted ("[%02d:%02d.00]", line * 3 / 60, line * 3 % 60) << "Count us in, the road is dark and long " << line << "\n";

    return HostState::makeLyricsBlock (song);
}

int instancesMeasurement (const PluginBundle& bundle, const juce::String& name, int count, bool withSongs)
{
    juce::String error;
    const auto before = residentMegabytes();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < count; ++i)
    {
        instances.push_back (bundle.load (48000.0, 512, error));

        if (instances.back() == nullptr)
        {
            std::cerr << error << "\n";
            return 1;
        }

        if (withSongs)
            HostState::writePluginBlock (*instances.back(), songState());
    }

    tamberlin::test::runMessageLoopQuietlyFor (500);
    const auto withoutWindows = residentMegabytes();
    std::vector<std::unique_ptr<juce::Component>> windows;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

    for (auto& instance : instances)
    {
        auto& window = *windows.emplace_back (std::make_unique<juce::Component>());
        auto& editor = *editors.emplace_back (instance->createEditorIfNeeded());
        window.setOpaque (true);
        window.setSize (editor.getWidth(), editor.getHeight());
        window.addAndMakeVisible (editor);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    tamberlin::test::runMessageLoopQuietlyFor (3000);
    const auto withWindows = residentMegabytes();
    std::cout << name << "  " << count << (withSongs ? " instances with a song each" : " instances without songs") << ": rss +" << juce::String ((withoutWindows - before).total, 2) << " MB without windows, +"
              << juce::String ((withWindows - before).total, 2) << " MB with them" << std::endl;

    editors.clear();
    windows.clear();
    instances.clear();
    return 0;
}
/** The time a block takes the plug-in, its window open and hearing the voice, against another
    plug-in's (the null: JUCE's template, which passes the audio through), both played by one
    host thread block by block, at a sound card's pace and then back to back. */
int besideMeasurement (const PluginBundle& bundle, const juce::String& name, const juce::File& other, int milliseconds)
{
    juce::String error;
    const PluginBundle otherBundle { other };
    auto instance = bundle.load (48000.0, 512, error);
    auto null = instance != nullptr ? otherBundle.load (48000.0, 512, error) : nullptr;

    if (null == nullptr)
    {
        std::cerr << error << "\n";
        return 1;
    }

    HostState::writePluginBlock (*instance, songState());
    juce::Component window;
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    window.setOpaque (true);
    window.setSize (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    Playing playing ({ instance.get(), null.get() });
    tamberlin::test::runMessageLoopQuietlyFor (1000);

    const auto spacedFirst = playing.blocksAndNanoseconds().first;
    tamberlin::test::runMessageLoopQuietlyFor (milliseconds);
    const auto spaced = playing.medianNanosecondsSince (spacedFirst, 0);
    const auto spacedNull = playing.medianNanosecondsSince (spacedFirst, 1);

    playing.playBackToBack();
    tamberlin::test::runMessageLoopQuietlyFor (200);
    const auto [burstFirst, burstNanosecondsBefore] = playing.blocksAndNanoseconds (0);
    const auto [burstFirstNull, burstNullBefore] = playing.blocksAndNanoseconds (1);
    tamberlin::test::runMessageLoopQuietlyFor (1000);
    const auto [burstLast, burstNanosecondsAfter] = playing.blocksAndNanoseconds (0);
    const auto [burstLastNull, burstNullAfter] = playing.blocksAndNanoseconds (1);
    const auto burst = (double) (burstNanosecondsAfter - burstNanosecondsBefore) / (double) juce::jmax ((juce::uint64) 1, burstLast - burstFirst);
    const auto burstNull = (double) (burstNullAfter - burstNullBefore) / (double) juce::jmax ((juce::uint64) 1, burstLastNull - burstFirstNull);

    std::cout << name << "  beside " << other.getFileNameWithoutExtension() << ": median block " << juce::roundToInt (spaced) << " ns against "
              << juce::roundToInt (spacedNull) << " ns, paced ratio " << juce::String (spaced / spacedNull, 3) << "; back to back " << juce::roundToInt (burst)
              << " ns against " << juce::roundToInt (burstNull) << " ns, back-to-back ratio " << juce::String (burst / burstNull, 3) << std::endl;

    editor.reset();
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto atMain = bootClockMs();
    const auto startupMs = atMain - processStartMs();
    const juce::StringArray arguments (argv + 1, argc - 1);
    const auto mode = arguments[1];

    if (arguments.size() != 1 && ! (arguments.size() == 3 && (mode == "--idle" || mode == "--instances" || mode == "--empty-instances"))
        && ! (arguments.size() == 4 && mode == "--beside"))
    {
        std::cerr << "usage: tamberlin-first-window BUNDLE.vst3 [--idle SECONDS | --instances COUNT | --empty-instances COUNT | --beside NULL.vst3 SECONDS]\n";
        return 2;
    }

    // JUCE's X error handlers, without an application.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI gui;

    const PluginBundle bundle { juce::File (juce::String (argv[1])) };
    const auto name = juce::File (juce::String (argv[1])).getFileNameWithoutExtension();
    juce::String error;
    dropFromPageCache (juce::File (juce::String (argv[1])));

    if (mode == "--beside")
        return besideMeasurement (bundle, name, juce::File (arguments[2]), juce::roundToInt (arguments[3].getDoubleValue() * 1000.0));

    if (mode == "--instances" || mode == "--empty-instances")
    {
        if (! bundle.describe (error))
        {
            std::cerr << error << "\n";
            return 1;
        }

        return instancesMeasurement (bundle, name, arguments[2].getIntValue(), mode == "--instances");
    }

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
    const auto bundleName = juce::File (juce::String (argv[1])).getFullPathName().toStdString();
    const auto kindsInstance = residentByKind (bundleName);

    juce::Component window;
    window.setOpaque (true);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);

    const auto beforeEditor = bootClockMs();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    const auto editorMade = bootClockMs();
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
    const auto kindsWindow = residentByKind (bundleName) - kindsInstance;
    XCloseDisplay (display);

    if (frames.empty())
    {
        std::cerr << "the window never showed\n";
        return 1;
    }

    const auto firstPaint = frames.back().first;

    std::cout << name
              << "  start " << juce::String (startupMs, 1) << " ms"
              << "  load " << juce::String (loaded - beforeLoad, 1) << " ms"
              << "  instance " << juce::String (instantiated - loaded, 1) << " ms"
              << "  editor to first paint " << juce::String (firstPaint - beforeEditor, 1) << " ms"
              << " (editor made in " << juce::String (editorMade - beforeEditor, 1) << " ms)"
              << "  rss: instance +" << juce::String ((memoryInstance - memoryBefore).total, 2) << " MB"
              << " (files +" << juce::String ((memoryInstance - memoryBefore).files, 2) << ")"
              << ", window +" << juce::String ((memoryWindow - memoryInstance).total, 2) << " MB" << std::endl;

    std::cout << name << "  window by kind:";

    for (size_t i = 0; i < kindsWindow.megabytes.size(); ++i)
        std::cout << (i == 0 ? " " : ", ") << ResidentKinds::names[i] << " +" << juce::String (kindsWindow.megabytes[i], 2) << " MB";

    std::cout << std::endl;

    if (mode == "--idle")
    {
        // A song, and the host playing it: the window follows, as it would in a session.
        HostState::writePluginBlock (*instance, songState());
        Playing playing ({ instance.get() });
        tamberlin::test::runMessageLoopQuietlyFor (1000);

        const auto cpuBefore = tamberlin::test::processCpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        const auto [blocksBefore, nanosecondsBefore] = playing.blocksAndNanoseconds();
        tamberlin::test::runMessageLoopQuietlyFor (juce::roundToInt (arguments[2].getDoubleValue() * 1000.0));
        const auto cpu = tamberlin::test::processCpuSeconds() - cpuBefore;
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
        const auto [blocksAfter, nanosecondsAfter] = playing.blocksAndNanoseconds();
        const auto perBlock = (double) (nanosecondsAfter - nanosecondsBefore) / (double) juce::jmax ((juce::uint64) 1, blocksAfter - blocksBefore);
        const auto medianBlock = playing.medianNanosecondsSince (blocksBefore);
        playing.playBackToBack();
        const auto [burstBlocksBefore, burstNanosecondsBefore] = playing.blocksAndNanoseconds();
        tamberlin::test::runMessageLoopQuietlyFor (1000);
        const auto [burstBlocksAfter, burstNanosecondsAfter] = playing.blocksAndNanoseconds();
        const auto perBurstBlock = (double) (burstNanosecondsAfter - burstNanosecondsBefore)
                                   / (double) juce::jmax ((juce::uint64) 1, burstBlocksAfter - burstBlocksBefore);
        std::cout << name << "  idle, window open, playing: " << juce::String (100.0 * cpu / wall, 2) << " % of a core over "
                  << juce::String (wall, 1) << " s, a block " << juce::String (juce::roundToInt (perBlock)) << " ns, median block " << juce::String (juce::roundToInt (medianBlock)) << " ns, back to back "
                  << juce::String (juce::roundToInt (perBurstBlock)) << " ns" << std::endl;
    }

    editor.reset();
    instance.reset();
    return 0;
}
