/*
 * Loads a VST3 module with dlopen and drives it through its C entry points and SDK interfaces,
 * playing the host's part without a DAW. A module must outlive the instances made from its
 * factory, because their code lives in the mapped library. An instance builds component and
 * controller, connects them and starts processing, after which state, audio blocks and the window
 * can be used in any order on the message thread. A failed step leaves a text in the error, and
 * the instance's later calls test it before they touch the plug-in. While a window is open, the
 * plug-in's file and timer events reach it through the frame handed to its view.
 */
#include "Vst3ModuleHost.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant", "-Wextra-semi", "-Wextra")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <map>

using namespace Steinberg;

namespace tamberlin::test
{
namespace
{
// The result carries the reference that queryInterface added, so the caller has to release it. A
// null object and an unsupported interface both give null.
template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    Interface* result = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
        return nullptr;

    return result;
}

/** The window a host lends a plug-in's view, with the run loop through which a Linux VST3 host
    delivers the plug-in's events: the plug-in's files and timers are watched by the test's
    own message loop, as JUCE's VST3 hosting watches them. */
class RunLoopFrame : public IPlugFrame,
                     public Linux::IRunLoop
{
public:
    explicit RunLoopFrame (juce::Component& parentWindow)
        : parent (parentWindow)
    {
    }

    ~RunLoopFrame()
    {
        // The callbacks capture this frame, so those of files still registered must go before it
        // does. The timers stop as their owners are destroyed.
        for (const auto& handlers : handlersByFile)
            juce::LinuxEventLoop::unregisterFdCallback (handlers.first);
    }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;

        // The host window changes first, so the view already has its new room when onSize tells it
        // to lay itself out.
        parent.setSize (newSize->getWidth(), newSize->getHeight());
        return view->onSize (newSize);
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor file) override
    {
        if (handler == nullptr)
            return kInvalidArgument;

        // A file seen for the first time gets an empty list here, and an empty list is what tells
        // the next step that no callback watches the file yet. With two handlers on descriptor 7,
        // the first registers the callback and the second only joins the list.
        auto& handlers = handlersByFile[file];

        if (handlers.empty())
            juce::LinuxEventLoop::registerFdCallback (file, [this] (int ready) {
                // A handler may unregister itself while it is called.
                const auto called = handlersByFile[ready];

                for (auto* h : called)
                    h->onFDIsSet (ready);
            });

        handlers.push_back (handler);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        // One handler may watch several files, so the whole map is searched. A file's callback
        // goes with its last handler, before the erase that invalidates the iterator holding its
        // key; erase already yields the next entry, so only the other branch steps on.
        for (auto it = handlersByFile.begin(); it != handlersByFile.end();)
        {
            auto& handlers = it->second;
            handlers.erase (std::remove (handlers.begin(), handlers.end(), handler), handlers.end());

            if (handlers.empty())
            {
                juce::LinuxEventLoop::unregisterFdCallback (it->first);
                it = handlersByFile.erase (it);
            }
            else
            {
                ++it;
            }
        }

        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds == 0)
            return kInvalidArgument;

        timers.push_back (std::make_unique<HandlerTimer> (handler, (int) milliseconds));
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        // Removes all timers of this handler, whatever their intervals; destroying a HandlerTimer
        // stops it.
        timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t->handler == handler; }), timers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        // Both bases derive from FUnknown, so a request for it must settle on one of them; the
        // IPlugFrame side is the one given out. The casts matter, as each base has its own address
        // within the object.
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *object = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }

        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        {
            *object = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    // Owned by the test, which outlives the plug-in's use of it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    struct HandlerTimer : juce::Timer
    {
        HandlerTimer (Linux::ITimerHandler* h, int ms)
            : handler (h)
        {
            startTimer (ms);
        }

        // Stopped here, while the object is still whole, so that no callback meets a partly
        // destroyed timer.
        ~HandlerTimer() override { stopTimer(); }

        void timerCallback() override { handler->onTimer(); }

        Linux::ITimerHandler* handler;
    };

    juce::Component& parent;
    // The handlers belong to the plug-in and are only pointed to.
    std::map<int, std::vector<Linux::IEventHandler*>> handlersByFile;
    std::vector<std::unique_ptr<HandlerTimer>> timers;
};
} // namespace

Vst3Module::Vst3Module (const juce::File& binary)
{
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test, and
    // RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
    handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        error = "dlopen: " + juce::String (dlerror());
        return;
    }

    auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));

    // The order of the tests matters: ModuleEntry runs only when both symbols exist, and entered
    // becomes true only when it succeeds, which is what the destructor goes by when it decides on
    // ModuleExit.
    if (moduleEntry == nullptr || getFactory == nullptr || ! (entered = moduleEntry (handle)))
    {
        error = "no entry point, or ModuleEntry failed";
        return;
    }

    factory = getFactory();

    if (factory == nullptr)
        error = "no factory";
}

// Undoes the loading in reverse: the factory's release and ModuleExit both run code in the module,
// so dlclose comes last.
Vst3Module::~Vst3Module()
{
    if (factory != nullptr)
        static_cast<IPluginFactory*> (factory)->release();

    if (entered)
        if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
            moduleExit();

    if (handle != nullptr)
        dlclose (handle);
}

// Holds what one instance owns, and takes apart however much of it was built, so the constructor
// can return at any failed step. The destructor's body runs before the members go, so the host
// context and the window are still there while the plug-in shuts down.
struct Vst3Instance::Parts
{
    // The SDK's host context counts no references: it is the host's to delete.
    std::unique_ptr<Vst::HostApplication> host = std::make_unique<Vst::HostApplication>();
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
    // Set once the component is active and processing, so that a half-built instance is not told
    // to stop.
    bool processing = false;

    juce::Component window;
    std::unique_ptr<RunLoopFrame> frame;
    IPlugView* view = nullptr;

    // Two input channels followed by two output channels of 512 samples each, 2048 floats in all.
    std::vector<float> samples = std::vector<float> (4 * 512, 0.0f);

    struct Blocks : juce::Timer
    {
        std::function<void()> process;
        void timerCallback() override { process(); }
    } blocks;

    ~Parts()
    {
        // First of all, since a block arriving later would call a processor that is being taken
        // down.
        blocks.stopTimer();

        if (view != nullptr)
        {
            view->removed();
            view->setFrame (nullptr);
            view->release();
        }

        // Only after the view has gone, because the view may still unregister its handlers and
        // timers with the frame while it is removed.
        frame.reset();

        if (processing)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }

        // Each side holds a pointer to the other, so both are disconnected before either is
        // released.
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        for (auto* connection : { componentConnection, controllerConnection })
            if (connection != nullptr)
                connection->release();

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }

        if (processor != nullptr)
            processor->release();

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }
};

Vst3Instance::Vst3Instance (Vst3Module& module)
    : parts (std::make_unique<Parts>())
{
    auto* factory = static_cast<IPluginFactory*> (module.getFactory());

    if (factory == nullptr)
    {
        error = "the module is not loaded";
        return;
    }

    // Takes the first audio effect class that yields a component; a class that fails to create one
    // leaves the pointer null and the search goes on.
    for (int32 i = 0; i < factory->countClasses() && parts->component == nullptr; ++i)
    {
        PClassInfo info;

        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&parts->component));
    }

    if (parts->component == nullptr || parts->component->initialize (parts->host.get()) != kResultOk)
    {
        error = "no audio effect class, or it did not initialise";
        return;
    }

    TUID controllerId {};

    if (parts->component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&parts->controller)) != kResultOk
        || parts->controller == nullptr || parts->controller->initialize (parts->host.get()) != kResultOk)
    {
        error = "no edit controller";
        return;
    }

    parts->processor = queryFrom<Vst::IAudioProcessor> (parts->component);
    parts->componentConnection = queryFrom<Vst::IConnectionPoint> (parts->component);
    parts->controllerConnection = queryFrom<Vst::IConnectionPoint> (parts->controller);

    if (parts->processor == nullptr || parts->componentConnection == nullptr || parts->controllerConnection == nullptr)
    {
        error = "no audio processor or connection points";
        return;
    }

    // A connection is one-way, so each side is given the other for messages to pass in both
    // directions.
    parts->componentConnection->connect (parts->controllerConnection);
    parts->controllerConnection->connect (parts->componentConnection);

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };

    if (parts->processor->setupProcessing (setup) != kResultOk)
    {
        error = "setupProcessing failed";
        return;
    }

    // The buses are switched on while the component is inactive, and it is made active before
    // processing starts; the destructor goes back the opposite way.
    parts->component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    parts->component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    parts->component->setActive (true);
    parts->processor->setProcessing (true);
    parts->processing = true;
}

// Defined here, where Parts is complete, as the unique_ptr needs its full type to delete it.
Vst3Instance::~Vst3Instance() = default;

bool Vst3Instance::setState (const juce::MemoryBlock& pluginBlock)
{
    if (! error.isEmpty())
        return false;

    // The stream works directly on the memory it is given, so it gets a writable copy, which lives
    // until after the stream's release.
    juce::MemoryBlock copy (pluginBlock);
    auto* stream = new MemoryStream (copy.getData(), (TSize) copy.getSize());
    const auto restored = parts->component->setState (stream) == kResultOk;

    // The controller is told too, as hosts do; JUCE's answers that it has nothing to read.
    stream->seek (0, IBStream::kIBSeekSet, nullptr);
    parts->controller->setComponentState (stream);
    stream->release();
    return restored;
}

void Vst3Instance::process (bool playing, double seconds)
{
    if (! error.isEmpty())
        return;

    constexpr int blockSize = 512;
    float* inputChannels[] = { parts->samples.data(), parts->samples.data() + blockSize };
    float* outputChannels[] = { parts->samples.data() + 2 * blockSize, parts->samples.data() + 3 * blockSize };

    Vst::AudioBusBuffers input, output;
    input.numChannels = output.numChannels = 2;
    input.channelBuffers32 = inputChannels;
    output.channelBuffers32 = outputChannels;

    Vst::ProcessContext context {};
    context.state = playing ? Vst::ProcessContext::kPlaying : 0;
    context.sampleRate = 48000.0;
    // The position is in samples: 1.0 second becomes 48000 and 3.5 seconds 168000, at the rate
    // given to setupProcessing.
    context.projectTimeSamples = (Vst::TSamples) std::llround (seconds * 48000.0);

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.processContext = &context;

    parts->processor->process (data);
}

void Vst3Instance::keepProcessing (bool shouldKeepProcessing, bool playing, double seconds)
{
    // Stopped before the function is replaced, so a second call simply takes over with its own
    // values. Position and transport state are captured once: each block reports the same time, as
    // if the song stood at that place. The 10 ms interval is close to the 10.7 ms that 512 samples
    // last at 48 kHz.
    parts->blocks.stopTimer();

    if (! shouldKeepProcessing)
        return;

    parts->blocks.process = [this, playing, seconds] { process (playing, seconds); };
    parts->blocks.startTimer (10);
}

bool Vst3Instance::openWindow()
{
    if (! error.isEmpty() || parts->view != nullptr)
        return false;

    parts->view = parts->controller->createView (Vst::ViewType::kEditor);

    if (parts->view == nullptr || parts->view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;

    // The view is asked for its size before it is attached, so the window it will be embedded in
    // already fits.
    ViewRect size;
    parts->view->getSize (&size);

    parts->window.setSize (size.getWidth(), size.getHeight());
    parts->window.setTopLeftPosition (20, 20);
    parts->window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    parts->window.setVisible (true);

    // The view needs its frame before attached, as that is where a plug-in looks for the run loop
    // to register its files and timers.
    parts->frame = std::make_unique<RunLoopFrame> (parts->window);
    parts->view->setFrame (parts->frame.get());

    // The native handle exists only since addToDesktop gave the component its peer.
    auto* parentWindow = reinterpret_cast<void*> (parts->window.getPeer()->getNativeHandle());
    return parts->view->attached (parentWindow, kPlatformTypeX11EmbedWindowID) == kResultOk;
}

unsigned long Vst3Instance::getWindowId() const
{
    auto* peer = parts->window.getPeer();
    return parts->view != nullptr && peer != nullptr ? (unsigned long) peer->getNativeHandle() : 0;
}

void Vst3Instance::closeWindow()
{
    if (parts->view == nullptr)
        return;

    // The same order as in the destructor of Parts. The null pointer afterwards keeps that
    // destructor from releasing the view twice and lets openWindow run again.
    parts->view->removed();
    parts->view->setFrame (nullptr);
    parts->view->release();
    parts->view = nullptr;
    parts->frame.reset();
    parts->window.removeFromDesktop();
}

bool isMappedIntoProcess (const juce::File& sharedObject)
{
    // The kernel lists mapped files by their resolved paths, so symbolic links are followed first.
    // A file that does not exist cannot be resolved and counts as not mapped.
    char* resolved = realpath (sharedObject.getFullPathName().toRawUTF8(), nullptr);

    if (resolved == nullptr)
        return false;

    const juce::String path (resolved);
    std::free (resolved);

    juce::StringArray maps;
    maps.addLines (juce::File ("/proc/self/maps").loadFileAsString());

    // The space before the path makes the whole path match, not just its end: "/a/b.so" is not
    // found in a line ending in "/opt/a/b.so".
    for (const auto& line : maps)
        if (line.endsWith (" " + path))
            return true;

    return false;
}
} // namespace tamberlin::test
