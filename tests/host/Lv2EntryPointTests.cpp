// The LV2 module as a host without JUCE drives it, through its entry points: a host that
// promises bounded blocks but names no largest one, which gets an instance sized to a guess;
// a window opened with the instance's own handle and driven by the host's idle calls; and
// instances freed on the host's own thread.

#include "HostedPlugin.h"
#include "UridMap.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "DesktopWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

using namespace tamberlin::test;

namespace
{
/** The bundle's module, opened as an LV2 host opens it, and closed again. */
struct Lv2Module
{
    void* handle = dlopen (lv2.bundle().getBinary().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    ~Lv2Module()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    template <typename Descriptor>
    const Descriptor* find (const char* entry) const
    {
        auto function = handle != nullptr ? reinterpret_cast<const Descriptor* (*) (uint32_t)> (dlsym (handle, entry)) : nullptr;
        return function != nullptr ? function (0) : nullptr;
    }

    const LV2_Descriptor* plugin() const { return find<LV2_Descriptor> ("lv2_descriptor"); }
    const LV2UI_Descriptor* ui() const { return find<LV2UI_Descriptor> ("lv2ui_descriptor"); }
};

/** A stereo instance made for a host that promises bounded blocks but names no largest one,
    its ports connected to buffers of up to `longestBlock` frames. */
class Lv2Instance
{
public:
    static constexpr uint32_t longestBlock = 20000;

    Lv2Instance (const LV2_Descriptor& descriptor, UridMap& urids)
        : plugin (descriptor),
          map (urids)
    {
        const auto bundle = lv2.bundle().getFolder().getFullPathName() + "/";
        handle = plugin.instantiate (&plugin, 48000.0, bundle.toRawUTF8(), features);

        if (handle == nullptr)
            return;

        for (auto* channel : { &in[0], &in[1], &out[0], &out[1] })
            channel->assign (longestBlock, 0.0f);

        void* const ports[] { in[0].data(), in[1].data(), out[0].data(), out[1].data(), eventsIn, eventsOut, &latency, &freeWheeling, &enabled };

        for (uint32_t port = 0; port < std::size (ports); ++port)
            plugin.connect_port (handle, port, ports[port]);

        plugin.activate (handle);
    }

    ~Lv2Instance()
    {
        if (handle != nullptr)
            free();
    }

    /** Frees it, as the host's cleanup does; how long that took. */
    std::chrono::duration<double, std::milli> free()
    {
        const auto start = std::chrono::steady_clock::now();
        plugin.deactivate (handle);
        plugin.cleanup (handle);
        handle = nullptr;
        return std::chrono::steady_clock::now() - start;
    }

    LV2_Handle get() const noexcept { return handle; }

    /** Runs a block of noise, with the transport at `frame`, playing, when given; true when
        the audio passed through untouched. */
    bool run (uint32_t frames, std::optional<int64_t> frame = {})
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &map.map);
        lv2_atom_forge_set_buffer (&forge, eventsIn, sizeof (eventsIn));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        if (frame.has_value())
        {
            LV2_Atom_Forge_Frame position;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &position, 0, map (LV2_TIME__Position));
            lv2_atom_forge_key (&forge, map (LV2_TIME__frame));
            lv2_atom_forge_long (&forge, *frame);
            lv2_atom_forge_key (&forge, map (LV2_TIME__speed));
            lv2_atom_forge_float (&forge, 1.0f);
            lv2_atom_forge_pop (&forge, &position);
        }

        lv2_atom_forge_pop (&forge, &sequence);

        for (auto& channel : in)
            for (auto& sample : channel)
                sample = random.nextFloat() * 2.0f - 1.0f;

        reinterpret_cast<LV2_Atom*> (eventsOut)->size = sizeof (eventsOut) - sizeof (LV2_Atom);
        plugin.run (handle, frames);

        return std::memcmp (out[0].data(), in[0].data(), frames * sizeof (float)) == 0
               && std::memcmp (out[1].data(), in[1].data(), frames * sizeof (float)) == 0;
    }

    /** Whether the last block told the host that the state changed. */
    bool reportedStateChange()
    {
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (eventsOut);

        if (sequence->atom.size > sizeof (eventsOut) - sizeof (LV2_Atom))
            return false;

        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (event->body.type == map (LV2_ATOM__Object) && object->body.otype == map (LV2_STATE__StateChanged))
                return true;
        }

        return false;
    }

    /** The lyric text in the state the host would save now. */
    juce::String savedLyrics()
    {
        const auto* state = static_cast<const LV2_State_Interface*> (plugin.extension_data (LV2_STATE__interface));
        juce::String saved;

        state->save (
            handle, [] (LV2_State_Handle store, uint32_t, const void* value, size_t size, uint32_t, uint32_t) {
                *static_cast<juce::String*> (store) = juce::String::fromUTF8 (static_cast<const char*> (value), (int) size - 1);
                return (LV2_State_Status) LV2_STATE_SUCCESS;
            },
            &saved, LV2_STATE_IS_POD, nullptr);

        juce::MemoryBlock block;
        block.fromBase64Encoding (saved);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? xml->getStringAttribute ("rawLyricText") : juce::String();
    }

private:
    const LV2_Descriptor& plugin;
    UridMap& map;
    LV2_Handle handle = nullptr;

    const LV2_Options_Option noOptions[1] { { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Feature mapFeature { LV2_URID__map, &map.map }, bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr },
        options { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (noOptions) };
    const LV2_Feature* const features[4] { &mapFeature, &bounded, &options, nullptr };

    std::vector<float> in[2], out[2];
    alignas (LV2_Atom_Sequence) unsigned char eventsIn[4096] {};
    alignas (LV2_Atom_Sequence) unsigned char eventsOut[4096] {};
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    juce::Random random { 17 };
};

/** The plug-in's window for an instance, embedded in an X window of the host's, whose events
    the plug-in handles when the host calls idle(). */
class Lv2Window
{
public:
    Lv2Window (const LV2UI_Descriptor& descriptor, Lv2Instance& instance, UridMap& urids)
        : ui (descriptor)
    {
        // Xlib's handler of X errors is the process's, and a host's toolkit sets one that lets a
        // harmless error pass (JUCE 7.0.5 asks for a window manager's property that does not
        // exist without one); Xlib's own would end the host.
        previousErrorHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

        auto* display = DesktopWindows::connection();
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 820, 670, 0, 0, 0);
        XStoreName (display, parent, "Tamberlin LV2 host");
        XMapWindow (display, parent);
        XSync (display, False);

        const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, instance.get() }, parentFeature { LV2_UI__parent, (void*) parent },
            mapFeature { LV2_URID__map, &urids.map };
        const LV2_Feature* const features[] { &instanceAccess, &parentFeature, &mapFeature, nullptr };
        LV2UI_Widget widget = nullptr;
        const auto bundle = lv2.bundle().getFolder().getFullPathName() + "/";
        handle = ui.instantiate (
            &ui, lv2Uri, bundle.toRawUTF8(), [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr, &widget, features);
        idleInterface = static_cast<const LV2UI_Idle_Interface*> (ui.extension_data (LV2_UI__idleInterface));
    }

    ~Lv2Window()
    {
        if (handle != nullptr)
            ui.cleanup (handle);

        XDestroyWindow (DesktopWindows::connection(), parent);
        XSync (DesktopWindows::connection(), False);
        XSetErrorHandler (previousErrorHandler);
    }

    bool isOpen() const noexcept { return handle != nullptr && idleInterface != nullptr; }

    /** Lets the plug-in's window handle what waits for it, as the host does many times a second. */
    void idle() { idleInterface->idle (handle); }

    /** Calls idle() until `condition` holds; false at a ceiling only a failure reaches. */
    bool idleUntil (const std::function<bool()>& condition)
    {
        for (const auto start = juce::Time::getMillisecondCounter(); juce::Time::getMillisecondCounter() - start < 30000;)
        {
            idle();

            if (condition())
                return true;

            juce::Thread::yield();
        }

        return false;
    }

    unsigned long getParentWindow() const noexcept { return parent; }

    /** Whether the plug-in's window is on the screen, in the host's. */
    bool isShowing() const
    {
        auto* display = DesktopWindows::connection();
        ::Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned int count = 0;
        auto showing = false;

        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};
                showing = showing || (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable);
            }

            if (children != nullptr)
                XFree (children);
        }

        return showing;
    }

private:
    const LV2UI_Descriptor& ui;
    ::Window parent = 0;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    XErrorHandler previousErrorHandler = nullptr;
};
} // namespace

TEST (Lv2EntryPoint, ALongBlockKeepsTheTransportAndTheReportOfAChange)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        FAIL() << "this test needs an X display: run it under xvfb-run -a";

    Lv2Module module;
    ASSERT_NE (module.plugin(), nullptr) << dlerror();
    UridMap urids;
    Lv2Instance instance (*module.plugin(), urids);
    ASSERT_NE (instance.get(), nullptr);

    for (const auto frames : { 512u, 8193u, Lv2Instance::longestBlock, 1u })
        EXPECT_TRUE (instance.run (frames)) << frames << " frames pass through untouched";

    // 20,000 frames from 10 s, then a block that says nothing of the transport: the plug-in
    // moves the time on by the whole long block.
    EXPECT_TRUE (instance.run (Lv2Instance::longestBlock, 480000));
    EXPECT_TRUE (instance.run (512));

    ASSERT_NE (module.ui(), nullptr);
    Lv2Window window (*module.ui(), instance, urids);
    ASSERT_TRUE (window.isOpen());

    // "Insert Time" stamps the lyrics with the play head the window reads.
    ASSERT_TRUE (window.idleUntil ([&] { return window.isShowing(); }));
    ASSERT_TRUE (DesktopWindows::click (window.getParentWindow(), { 70, 270 }, 1));
    ASSERT_TRUE (window.idleUntil ([&] { return instance.savedLyrics().isNotEmpty(); })) << "Insert Time was not pressed";
    EXPECT_EQ (instance.savedLyrics(), "[00:10.42]") << "10 s and the 20,000 frames after it";

    // The stamp is a change the host is told of, with the next block it runs, however long.
    EXPECT_TRUE (window.idleUntil ([&] {
        instance.run (Lv2Instance::longestBlock);
        return instance.reportedStateChange();
    }));
}

TEST (Lv2EntryPoint, FreeingAnInstanceNeverWaitsForTheMessageThread)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        FAIL() << "this test needs an X display: run it under xvfb-run -a";

    Lv2Module module;
    ASSERT_NE (module.plugin(), nullptr) << dlerror();
    UridMap urids;

    // With a window open, the plug-in's messages are delivered by the host's idle calls on this
    // thread, which delivers nothing while another thread frees instances: as a host's GUI
    // thread that is busy, or waits for the thread that frees them.
    Lv2Instance shown (*module.plugin(), urids);
    Lv2Window window (*module.ui(), shown, urids);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (window.idleUntil ([&] { return window.isShowing(); }));

    std::chrono::duration<double, std::milli> longest {};

    for (int round = 0; round < 20; ++round)
    {
        auto freed = std::make_unique<Lv2Instance> (*module.plugin(), urids);
        ASSERT_NE (freed->get(), nullptr);
        EXPECT_TRUE (freed->run (512, 48000));

        std::thread host ([&] { longest = std::max (longest, freed->free()); });
        host.join();
    }

    std::cout << "longest of 20 cleanups while the message thread is held: " << longest.count() << " ms" << std::endl;

    // Waiting for the message thread, a cleanup would take until a ceiling of its own.
    EXPECT_LT (longest.count(), 400.0);
}
