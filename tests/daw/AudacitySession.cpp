#include "AudacitySession.h"
#include "FolderWatch.h"
#include "PluginBundle.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <future>

namespace tamberlin::test
{
namespace
{
const juce::File scriptModule { "/usr/lib/audacity/modules/mod-script-pipe.so" };

// Only an Audacity that hangs takes this long: it checks every plug-in it finds in a process of
// its own before it opens its scripting pipe.
constexpr juce::uint32 startCeilingMs = 180000;
constexpr juce::uint32 commandCeilingMs = 60000;

// The longest a wait for a file goes without looking whether Audacity still runs, so that an
// Audacity that ended is reported at once rather than at the ceiling.
constexpr juce::uint32 livenessCheckMs = 1000;

// How long a greeting waits for its answer before the next one is sent.
constexpr juce::uint32 greetingPaceMs = 500;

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
    const auto uri = PluginBundle (bundle).getLv2Uri();

    {
        FolderWatch settings (home.getChildFile (".config/audacity"));

        if (const auto failure = launch (false))
            return failure;

        if (const auto failure = waitFor ([&] { return ! registryEntry (uri).empty(); }, settings, deadline, "checking the plug-ins"))
            return failure;
    }

    audacity.kill();
    audacity.waitForProcessToFinish (10000);

    // The settings are written anew and the empty project of the first run is removed, so the
    // second run does not offer to recover it.
    const auto temporary = root.getFile().getChildFile ("temporary");
    temporary.deleteRecursively();
    temporary.createDirectory();

    // Pipes an earlier Audacity of this user left have nobody reading them: they go, so that the
    // pipes found next are this run's.
    for (auto* direction : { "to", "from" })
        juce::File (pipePath (direction)).deleteFile();

    FolderWatch pipes (juce::File (pipePath ("to")).getParentDirectory());
    FolderWatch projects (temporary);

    if (const auto failure = launch (true))
        return failure;

    const auto pipesMade = [] { return juce::File (pipePath ("to")).exists() && juce::File (pipePath ("from")).exists(); };

    if (const auto failure = waitFor (pipesMade, pipes, deadline, "making its scripting pipes"))
        return failure;

    // The pipes are there early in the start, but a command sent before Audacity has opened its
    // first, empty project goes unanswered: that project's file in the temporary folder says it
    // is ready.
    const auto projectOpened = [&] { return ! temporary.findChildFiles (juce::File::findFiles, false, "*.aup3unsaved").isEmpty(); };

    if (const auto failure = waitFor (projectOpened, projects, deadline, "opening its first project"))
        return failure;

    return connect (deadline);
}

std::optional<juce::String> AudacitySession::waitFor (const std::function<bool()>& done, FolderWatch& folder, juce::uint32 deadline,
                                                      const juce::String& what)
{
    while (! done())
    {
        if (! audacity.isRunning())
            return "Audacity ended with exit code " + juce::String (audacity.getExitCode()) + " while " + what;

        if (now() >= deadline)
            return "Audacity was still " + what + " after " + juce::String (startCeilingMs / 1000) + " s";

        folder.waitForChange (juce::jmin (deadline, now() + livenessCheckMs));
    }

    return {};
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

std::optional<juce::String> AudacitySession::connect (juce::uint32 deadline)
{
    // Opening the writing end blocks until Audacity's scripting thread opens the reading end. It
    // is opened on a thread of its own, so that the ceiling holds.
    const auto toPath = pipePath ("to");
    auto opening = std::async (std::launch::async, [toPath] { return open (toPath.toRawUTF8(), O_WRONLY | O_CLOEXEC); });

    const auto moment = now();

    if (opening.wait_for (std::chrono::milliseconds (deadline > moment ? deadline - moment : 0)) != std::future_status::ready)
    {
        // A reader of our own lets the blocked open return.
        const auto reader = open (toPath.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const auto writer = opening.get();

        for (const auto fd : { reader, writer })
            if (fd >= 0)
                close (fd);

        return "Audacity did not open its scripting pipe within " + juce::String (startCeilingMs / 1000) + " s";
    }

    toAudacity = opening.get();
    fromAudacity = open (pipePath ("from").toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (toAudacity < 0 || fromAudacity < 0)
        return "could not open Audacity's scripting pipes";

    // A command that reaches Audacity before it has finished starting is answered with an empty
    // line, and Audacity tells of its readiness no other way. So it is greeted, each greeting
    // numbered, until one is answered in full. It answers in order: once the latest greeting's
    // answer is in, nothing else is on its way.
    for (int number = 1; now() < deadline; ++number)
    {
        const auto greeting = "greeting " + juce::String (number) + ".";

        if (! send ("Message: Text=\"" + greeting + "\""))
            return juce::String ("could not write to Audacity's scripting pipe");

        const auto answered = now() + greetingPaceMs;

        while (const auto answer = readAnswer (juce::jmin (deadline, answered)))
            if (answer->contains (greeting))
                return {};
    }

    return "Audacity did not answer on its scripting pipe within " + juce::String (startCeilingMs / 1000) + " s";
}

bool AudacitySession::send (const juce::String& line)
{
    const auto sent = line + "\n";
    return write (toAudacity, sent.toRawUTF8(), sent.getNumBytesAsUTF8()) == (ssize_t) sent.getNumBytesAsUTF8();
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
    // An answer ends with a line "BatchCommand finished: ..." and an empty line. What arrives
    // after it belongs to the next answer.
    for (;;)
    {
        const auto finished = received.find ("BatchCommand finished: ");
        const auto end = finished == std::string::npos ? std::string::npos : received.find ("\n\n", finished);

        if (end != std::string::npos)
        {
            const auto answer = juce::String::fromUTF8 (received.data(), (int) end + 2);
            received.erase (0, end + 2);
            return answer;
        }

        const auto moment = now();

        if (moment >= deadline)
            return {};

        pollfd waiting { fromAudacity, POLLIN, 0 };

        if (poll (&waiting, 1, (int) (deadline - moment)) <= 0)
            continue;

        char buffer[4096];
        const auto count = read (fromAudacity, buffer, sizeof (buffer));

        // Audacity closed its end.
        if (count <= 0)
            return {};

        received.append (buffer, (size_t) count);
    }
}

AudacitySession::Answer AudacitySession::command (const juce::String& line)
{
    if (toAudacity < 0)
        return { false, "not connected" };

    if (! send (line))
        return { false, "could not send: " + line };

    const auto answer = readAnswer (now() + commandCeilingMs);

    if (! answer.has_value())
        return { false, "no answer within " + juce::String (commandCeilingMs / 1000) + " s to: " + line };

    const auto finished = answer->indexOf ("BatchCommand finished: ");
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
