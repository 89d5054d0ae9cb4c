/*
 * Starts a private Xorg, reads its display number from a pipe, lays out any further outputs with
 * xrandr and adds openbox if wanted. A failed step sets `error` and leaves `display` empty, which
 * callers check before they use the server. To run a test there, the test program is started again
 * with that display and a marker variable in its environment; the marker makes the second run go
 * on with the test body instead of starting a server.
 */
#include "OwnXServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamberlin::test
{
namespace
{
const char* const ownServerVariable = "TAMBERLIN_TEST_IN_OWN_X";

// Only a server that hangs takes this long to start, or a command to run.
constexpr int ceilingMs = 30000;

/** Starts a program with `fd` as its file descriptor `asFd`; its process id, or -1. */
int spawn (const juce::StringArray& arguments, const std::vector<std::string>& environment, int fd = -1, int asFd = -1)
{
    // These strings own the characters argv points into. They are all in place before the first
    // pointer is taken, as growing the vector later could move them; `ownEnvironment` does the
    // same for envp.
    std::vector<std::string> words;

    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());

    std::vector<char*> argv, envp;

    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);
    auto ownEnvironment = environment;

    for (auto& entry : ownEnvironment)
        envp.push_back (entry.data());

    for (auto** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string existing (*entry);
        auto replaced = false;

        // Names are compared with their '=', so "DISPLAY=:5" replaces an inherited "DISPLAY=:0"
        // but leaves "DISPLAY_X=1" alone.
        for (const auto& entry2 : environment)
            replaced = replaced || existing.substr (0, existing.find ('=') + 1) == entry2.substr (0, entry2.find ('=') + 1);

        if (! replaced)
            envp.push_back (*entry);
    }

    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);

    if (fd >= 0)
        posix_spawn_file_actions_adddup2 (&actions, fd, asFd);

    pid_t pid = -1;
    const auto started = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy (&actions);
    return started ? (int) pid : -1;
}

void stop (int process)
{
    // Nothing was started then, and kill() would take 0 for the own process group and -1 for every
    // process it may signal.
    if (process <= 0)
        return;

    kill (process, SIGTERM);

    // Reaps the child as soon as it has ended, so that no zombie stays. The unsigned difference
    // holds even when the millisecond counter wraps round to 0.
    for (const auto start = juce::Time::getMillisecondCounter(); juce::Time::getMillisecondCounter() - start < (juce::uint32) ceilingMs;)
    {
        if (waitpid (process, nullptr, WNOHANG) == process)
            return;

        juce::Thread::sleep (5);
    }

    kill (process, SIGKILL);
    waitpid (process, nullptr, 0);
}

/** The VESA timings of a mode at 60 Hz, as Xorg's gtf gives them, named "WxH". */
juce::String modelineFor (juce::Point<int> size)
{
    juce::ChildProcess gtf;

    if (! gtf.start (juce::StringArray { "gtf", juce::String (size.x), juce::String (size.y), "60" }))
        return {};

    const auto line = juce::StringArray::fromLines (gtf.readAllProcessOutput()).joinIntoString ("\n").fromFirstOccurrenceOf ("Modeline", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    // The line starts with gtf's own quoted name, such as "800x600_60.00". It is dropped up to the
    // first space, and the mode is named "800x600", as the Modes entry and xrandr refer to it.
    const auto timings = line.fromFirstOccurrenceOf (" ", false, false).trim();
    return "    Modeline \"" + juce::String (size.x) + "x" + juce::String (size.y) + "\" " + timings + "\n";
}

juce::String dummyConfiguration (const juce::Array<juce::Point<int>>& screens)
{
    juce::String modelines;
    auto width = 0, height = 0;

    for (const auto& size : screens)
    {
        modelines << modelineFor (size);
        // The virtual screen has to hold the outputs in a row: 800x600 and 1024x768 give 1824 by
        // 768.
        width += size.x;
        height = std::max (height, size.y);
    }

    return "Section \"ServerFlags\"\n    Option \"AutoAddDevices\" \"false\"\n    Option \"AutoAddGPU\" \"false\"\n    Option \"DontVTSwitch\" \"true\"\nEndSection\n"
           "Section \"Device\"\n    Identifier \"card\"\n    Driver \"dummy\"\n    VideoRam 256000\nEndSection\n"
           "Section \"Monitor\"\n    Identifier \"monitor\"\n    HorizSync 5.0 - 1000.0\n    VertRefresh 5.0 - 200.0\n"
           + modelines
           + "EndSection\n"
             "Section \"Screen\"\n    Identifier \"screen\"\n    Device \"card\"\n    Monitor \"monitor\"\n    DefaultDepth 24\n"
             "    SubSection \"Display\"\n        Depth 24\n        Modes \""
           + juce::String (screens[0].x) + "x" + juce::String (screens[0].y) + "\"\n        Virtual " + juce::String (width) + " " + juce::String (height)
           + "\n    EndSubSection\nEndSection\n";
}
} // namespace

OwnXServer::OwnXServer (const juce::Array<juce::Point<int>>& screens, bool withWindowManager)
{
    folder.getFile().createDirectory();
    const auto configuration = folder.getFile().getChildFile ("dummy.conf");
    configuration.replaceWithText (dummyConfiguration (screens));
    folder.getFile().getChildFile ("conf.d").createDirectory();

    // The server writes the display number it took to the pipe.
    int pipeFds[2] {};

    if (pipe (pipeFds) != 0)
    {
        error = "no pipe";
        return;
    }

    serverProcess = spawn ({ "Xorg", "-displayfd", "3", "-config", configuration.getFullPathName(), "-configdir",
                             folder.getFile().getChildFile ("conf.d").getFullPathName(), "-noreset", "-nolisten", "tcp", "-novtswitch", "-sharevts",
                             "-logfile", folder.getFile().getChildFile ("Xorg.log").getFullPathName() },
                           {}, pipeFds[1], 3);
    // With this copy of the write end closed, a server that dies ends the pipe and read() returns
    // 0; kept open, it would leave the loop waiting out poll()'s ceiling.
    close (pipeFds[1]);

    juce::String number;
    pollfd readable { pipeFds[0], POLLIN, 0 };

    // The number comes as digits and a newline, read a byte at a time, and the ceiling holds for
    // each byte. A failed spawn, a timeout or the pipe's end before the first digit leaves
    // `number` empty.
    while (serverProcess > 0 && poll (&readable, 1, ceilingMs) == 1)
    {
        char c = 0;

        if (read (pipeFds[0], &c, 1) != 1 || c == '\n')
            break;

        number += c;
    }

    close (pipeFds[0]);

    if (number.isEmpty())
    {
        error = "Xorg did not start: " + folder.getFile().getChildFile ("Xorg.log").loadFileAsString().getLastCharacters (2000);
        return;
    }

    display = ":" + number;

    // The outputs beyond the first, side by side from the left.
    auto x = screens[0].x;

    // The first output has its mode from the configuration. With widths of 800, 1024 and 1280,
    // output 1 goes to x = 800 and output 2 to x = 1824.
    for (int i = 1; i < screens.size(); ++i)
    {
        const auto output = "DUMMY" + juce::String (i), mode = juce::String (screens[i].x) + "x" + juce::String (screens[i].y);

        if (! run ({ "xrandr", "--addmode", output, mode }) || ! run ({ "xrandr", "--output", output, "--mode", mode, "--pos", juce::String (x) + "x0" }))
        {
            error = "xrandr could not add " + output;
            display.clear();
            return;
        }

        x += screens[i].x;
    }

    if (withWindowManager)
    {
        windowManagerProcess = spawn ({ "openbox", "--sm-disable" }, { "DISPLAY=" + display.toStdString() });

        // Until it runs: it says so on the root window.
        for (const auto start = juce::Time::getMillisecondCounter(); ! run ({ "sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" });)
        {
            if (juce::Time::getMillisecondCounter() - start > (juce::uint32) ceilingMs)
            {
                error = "openbox did not start";
                display.clear();
                return;
            }

            juce::Thread::sleep (20);
        }
    }
}

OwnXServer::~OwnXServer()
{
    // The window manager is a client of the server, so it goes first; the folder holds the
    // server's configuration and log, so it goes last.
    stop (windowManagerProcess);
    stop (serverProcess);
    folder.getFile().deleteRecursively();
}

bool OwnXServer::run (const juce::StringArray& command) const
{
    const auto process = spawn (command, { "DISPLAY=" + display.toStdString() });

    if (process <= 0)
        return false;

    int status = 0;
    waitpid (process, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

std::pair<bool, juce::String> OwnXServer::runCurrentTestThere() const
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = juce::String (test->test_suite_name()) + "." + test->name();
    const auto output = folder.getFile().getChildFile ("run.txt");
    const auto outputFd = open (output.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The shell sends both output streams to the file behind descriptor 4, then exec puts the test
    // program in its place, so the status waited for is that program's own. Its path and the
    // filter arrive as $0 and $1, which spares them any quoting.
    const auto process = spawn ({ "sh", "-c", "exec \"$0\" \"$1\" > /dev/fd/4 2>&1", juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                  "--gtest_filter=" + filter },
                                { "DISPLAY=" + display.toStdString(), std::string (ownServerVariable) + "=1" }, outputFd, 4);
    close (outputFd);

    if (process <= 0)
        return { false, "could not start the test program" };

    int status = 0;
    waitpid (process, &status, 0);
    const auto text = output.loadFileAsString();
    // Exit code 0 is not enough: gtest also returns it when the filter matches nothing or the test
    // skips itself, and neither reports one passed test.
    return { WIFEXITED (status) && WEXITSTATUS (status) == 0 && text.contains ("[  PASSED  ] 1 test"), text };
}

bool OwnXServer::isThisARunThere()
{
    return std::getenv (ownServerVariable) != nullptr;
}

bool OwnXServer::runCurrentTestOnAServerOfItsOwn (const juce::Array<juce::Point<int>>& screens, bool withWindowManager)
{
    // Without this, the run started below would start another in turn, without end.
    if (isThisARunThere())
        return false;

    const OwnXServer server (screens, withWindowManager);
    // A failure is recorded but does not leave the function: the caller gets true either way and
    // ends, so the test body does not run on the wrong display.
    EXPECT_EQ (server.getError(), "");

    if (server.getDisplay().isNotEmpty())
    {
        const auto [passed, output] = server.runCurrentTestThere();
        EXPECT_TRUE (passed) << output;
    }

    return true;
}
} // namespace tamberlin::test
