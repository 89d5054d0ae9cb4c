#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tamberlin::test
{
/**
    A VST3 module loaded and unloaded the way a host does it by hand: dlopen, ModuleEntry and the
    factory, then ModuleExit and dlclose. JUCE's VST3 hosting keeps every module it loaded until
    the process ends, so it cannot show what an unload leaves behind.
*/
class Vst3Module
{
public:
    explicit Vst3Module (const juce::File& binary);

    /** ModuleExit and dlclose. */
    ~Vst3Module();

    /** Empty when the module is loaded and entered, else what failed. */
    const juce::String& getError() const noexcept { return error; }

    /** The factory, while the module is loaded. */
    void* getFactory() const noexcept { return factory; }

private:
    void* handle = nullptr;
    void* factory = nullptr;
    bool entered = false;
    juce::String error;
};

/**
    One instance of the audio effect in a Vst3Module: its component and controller, connected
    as a host connects them, its audio processed on the calling thread, and its window attached
    to a desktop window of the test's own. The plug-in's messages are handled by the test's
    message loop, through the run loop a Linux VST3 host lends its plug-ins' windows.
*/
class Vst3Instance
{
public:
    explicit Vst3Instance (Vst3Module& module);
    ~Vst3Instance();

    /** Empty when the instance was made and set up for 48 kHz, else what failed. */
    const juce::String& getError() const noexcept { return error; }

    /** Gives the component and the controller a plug-in state block, as a host restores one;
        false when the component refused it. */
    bool setState (const juce::MemoryBlock& pluginBlock);

    /** Processes one block of stereo audio with the transport playing or stopped at `seconds`. */
    void process (bool playing, double seconds);

    /** Keeps processing a block every 10 ms on the message thread, as a running host keeps
        calling the plug-in, or stops. */
    void keepProcessing (bool shouldKeepProcessing, bool playing = false, double seconds = 0.0);

    /** Opens the plug-in's window; false if the plug-in gave none. */
    bool openWindow();

    /** The X window the plug-in's window is embedded in, while open. */
    unsigned long getWindowId() const;

    /** Closes the plug-in's window, as the host does when the user closes it. */
    void closeWindow();

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
    juce::String error;
};

/** Whether a shared object with this file is mapped into the process. */
bool isMappedIntoProcess (const juce::File& sharedObject);
} // namespace tamberlin::test
