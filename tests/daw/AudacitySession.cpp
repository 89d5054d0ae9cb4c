#include "AudacitySession.h"
#include "PluginBundle.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tamberlin::test
{
namespace
{
const juce::File scriptModule { "/usr/lib/audacity/modules/mod-script-pipe.so" };

// Only an Audacity that hangs takes this long: it checks every plug-in it finds in a process of
// its own before it opens its scripting pipe.
constexpr juce::uint32 startCeilingMs = 180000;
constexpr juce::uint32 commandCeilingMs = 60000;

// How long one attempt to reach the pipe waits for an answer before it is made again.
constexpr juce::uint32 handshakeMs = 10000;

// The pipes' names are Audacity's, one pair for each user.
juce::String pipePath (const char* direction)
{
    return "/tmp/audacity_script_pipe." + juce::String (direction) + "." + juce::String ((int) getuid());
}

juce::uint32 now()
{
    return juce::Time::getMillisecondCounter();
}

juce::String settingsFile (const juce::File& temporary, bool scripting)
{
    // The scripting module is switched on for the version and file Audacity finds; any other
    // entry makes it ask the user first.
    const auto moduleTime = scriptModule.getLastModificationTime().formatted ("%Y-%m-%dT%H:%M:%S");

    return "[Version]\nMajor=3\nMinor=2\nMicro=4\n"
           "[Directories]\nTempDir="
           + temporary.getFullPathName()
           + "\n"
             "[Module]\nmod-script-pipe="
           + juce::String (scripting ? 1 : 0)
           + "\n"
             "[ModulePath]\nmod-script-pipe="
           + scriptModule.getFullPathName() + "\n[ModuleDateTime]\nmod-script-pipe=" + moduleTime
           + "\n"
             "[GUI]\nShowSplashScreen=0\n";
}
} // namespace

bool AudacitySession::isAvailable()
{
    return juce::File ("/usr/bin/audacity").existsAsFile() && scriptModule.existsAsFile();
}

AudacitySession::AudacitySession (const juce::File& lv2Bundle)
    : bundle (lv2Bundle),
      home (root.getFile().getChildFile ("home")),
      pluginFolder (root.getFile().getChildFile ("plugins"))
{
    root.getFile().getChildFile ("temporary").createDirectory();
    home.getChildFile (".config/audacity").createDirectory();
    pluginFolder.createDirectory();
    bundle.createSymbolicLink (pluginFolder.getChildFile (bundle.getFileName()), true);
}

AudacitySession::~AudacitySession()
{
    disconnect();

    if (audacity.isRunning())
        audacity.kill();

    audacity.waitForProcessToFinish (10000);
    root.getFile().deleteRecursively();
}

std::optional<juce::String> AudacitySession::start()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return juce::String ("Audacity needs an X display: run the tests under xvfb-run");

    // Audacity checks each plug-in it has not seen in a process of its own, which loads the
    // scripting module too: each makes the pipes anew, and the one Audacity itself listens on
    // can be left without a name. So the plug-ins are checked in a first run without scripting,
    // which ends once the registry holds the plug-in under test; the second run has nothing
    // left to check.
    const auto deadline = now() + startCeilingMs;

    if (const auto failure = launch (false))
        return failure;

    while (registryEntry (PluginBundle (bundle).getLv2Uri()).empty())
    {
        if (! audacity.isRunning())
            return "Audacity ended with exit code " + juce::String (audacity.getExitCode()) + " while checking the plug-ins";

        if (now() >= deadline)
            return "Audacity had not checked the plug-in under test after " + juce::String (startCeilingMs / 1000) + " s";

        juce::Thread::sleep (100);
    }

    audacity.kill();
    audacity.waitForProcessToFinish (10000);

    // The settings are written anew and the empty project of the first run is removed, so the
    // second run does not offer to recover it.
    root.getFile().getChildFile ("temporary").deleteRecursively();
    root.getFile().getChildFile ("temporary").createDirectory();

    if (const auto failure = launch (true))
        return failure;

    while (now() < deadline)
    {
        if (! audacity.isRunning())
            return "Audacity ended with exit code " + juce::String (audacity.getExitCode()) + " before its scripting pipe answered";

        if (connect (deadline))
            return {};

        juce::Thread::sleep (100);
    }

    return "Audacity's scripting pipe did not answer within " + juce::String (startCeilingMs / 1000) + " s";
}

std::optional<juce::String> AudacitySession::launch (bool scripting)
{
    home.getChildFile (".config/audacity/audacity.cfg").replaceWithText (settingsFile (root.getFile().getChildFile ("temporary"), scripting));

    // Audacity searches LV2_PATH before the system's folders, and also a folder "lv2" relative to
    // where it starts: it starts in its own home, which has none.
    const juce::StringArray command { "env",
                                      "-C",
                                      home.getFullPathName(),
                                      "HOME=" + home.getFullPathName(),
                                      "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
                                      "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName(),
                                      "XDG_CACHE_HOME=" + home.getChildFile (".cache").getFullPathName(),
                                      "LV2_PATH=" + pluginFolder.getFullPathName(),
                                      "audacity" };

    if (! audacity.start (command, 0))
        return juce::String ("could not start Audacity");

    return {};
}

bool AudacitySession::connect (juce::uint32 deadline)
{
    disconnect();

    // Opened without blocking, a pipe with nobody reading it refuses the writer at once.
    toAudacity = open (pipePath ("to").toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

    if (toAudacity < 0)
        return false;

    fcntl (toAudacity, F_SETFL, fcntl (toAudacity, F_GETFL) & ~O_NONBLOCK);
    fromAudacity = open (pipePath ("from").toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    const juce::String hello ("Help: Command=Help\n");

    if (fromAudacity < 0 || write (toAudacity, hello.toRawUTF8(), hello.getNumBytesAsUTF8()) != (ssize_t) hello.getNumBytesAsUTF8()
        || ! readAnswer (juce::jmin (deadline, now() + handshakeMs)).has_value())
    {
        disconnect();
        return false;
    }

    return true;
}

void AudacitySession::disconnect()
{
    for (auto* fd : { &toAudacity, &fromAudacity })
    {
        if (*fd >= 0)
            close (*fd);

        *fd = -1;
    }
}

std::optional<juce::String> AudacitySession::readAnswer (juce::uint32 deadline)
{
    // An answer ends with a line "BatchCommand finished: ..." and an empty line.
    juce::MemoryOutputStream received;

    for (;;)
    {
        const auto text = received.toUTF8();
        const auto finished = text.lastIndexOf ("BatchCommand finished: ");

        if (finished >= 0 && text.indexOf (finished, "\n\n") >= 0)
            return text;

        if (now() >= deadline)
            return {};

        pollfd waiting { fromAudacity, POLLIN, 0 };

        if (poll (&waiting, 1, (int) juce::jmin<juce::uint32> (deadline - now(), 1000)) <= 0)
            continue;

        char buffer[4096];
        const auto count = read (fromAudacity, buffer, sizeof (buffer));

        // The writer went away: this was not the pipe of the Audacity under test.
        if (count <= 0)
            return {};

        received.write (buffer, (size_t) count);
    }
}

AudacitySession::Answer AudacitySession::command (const juce::String& line)
{
    if (toAudacity < 0)
        return { false, "not connected" };

    const auto sent = line + "\n";

    if (write (toAudacity, sent.toRawUTF8(), sent.getNumBytesAsUTF8()) != (ssize_t) sent.getNumBytesAsUTF8())
        return { false, "could not send: " + line };

    const auto answer = readAnswer (now() + commandCeilingMs);

    if (! answer.has_value())
        return { false, "no answer within " + juce::String (commandCeilingMs / 1000) + " s to: " + line };

    const auto finished = answer->lastIndexOf ("BatchCommand finished: ");
    return { answer->substring (finished).startsWith ("BatchCommand finished: OK"), answer->trim() };
}

std::map<juce::String, juce::String> AudacitySession::registryEntry (const juce::String& path) const
{
    juce::StringArray lines;
    lines.addLines (home.getChildFile (".config/audacity/pluginregistry.cfg").loadFileAsString());

    std::map<juce::String, juce::String> entry;

    for (const auto& line : lines)
    {
        if (line.startsWithChar ('['))
        {
            if (entry["Path"] == path)
                return entry;

            entry.clear();
        }
        else if (line.containsChar ('='))
        {
            entry[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("=", false, false);
        }
    }

    return entry["Path"] == path ? entry : std::map<juce::String, juce::String>();
}
} // namespace tamberlin::test
