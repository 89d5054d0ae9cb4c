/*
 * Runs a Chromium process and trades zero-terminated JSON messages with it over two pipes. The
 * constructor starts the child and checks that it answers. The page methods build on send, which
 * writes one numbered command and blocks in receiveReply until the reply with that number arrives.
 * A page is an index into the session ids that open collects, so it has to be opened before it is
 * scripted or pictured. Command numbers and unread bytes are shared between calls without a lock,
 * so calls on one object must not overlap.
 */
#include "HeadlessChromium.h"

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
// The returned var takes a reference to the new object, so nothing here has to delete it.
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* made = new juce::DynamicObject();

    for (const auto& [name, value] : properties)
        made->setProperty (name, value);

    return made;
}
} // namespace

HeadlessChromium::HeadlessChromium (int w, int h)
    : width (w),
      height (h)
{
    const auto browser = juce::File ("/usr/bin/chromium");

    if (! browser.existsAsFile())
    {
        error = "Debian's chromium is not installed";
        return;
    }

    profile.getFile().createDirectory();
    int commands[2], replies[2];

    // Close-on-exec keeps the parent's pipe ends out of the child; the copies that dup2 makes at 3
    // and 4 do not carry the flag and stay open there.
    if (pipe2 (commands, O_CLOEXEC) != 0 || pipe2 (replies, O_CLOEXEC) != 0)
    {
        error = "no pipes";
        return;
    }

    // The protocol's pipe is the child's descriptors 3 (commands in) and 4 (replies out).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, commands[0], 3);
    posix_spawn_file_actions_adddup2 (&actions, replies[1], 4);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    const juce::StringArray arguments { browser.getFullPathName(),
                                        "--headless=new",
                                        "--no-sandbox",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--no-default-browser-check",
                                        "--disable-extensions",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--disable-background-timer-throttling",
                                        "--disable-renderer-backgrounding",
                                        "--disable-backgrounding-occluded-windows",
                                        "--remote-debugging-pipe",
                                        "--user-data-dir=" + profile.getFile().getFullPathName(),
                                        "--window-size=" + juce::String (width) + "," + juce::String (height),
                                        "about:blank" };
    std::vector<std::string> texts;
    std::vector<char*> argv;

    for (const auto& a : arguments)
        texts.push_back (a.toStdString());

    // The pointers are taken only once texts is complete: a push_back that reallocates moves the
    // strings, and short ones keep their characters inside themselves.
    for (auto& t : texts)
        argv.push_back (t.data());

    argv.push_back (nullptr);
    pid_t pid = -1;
    const auto spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent drops its copies of the child's ends. With replies[1] still open here, read would
    // never report end of file after the browser exits.
    close (commands[0]);
    close (replies[1]);
    // Stored before the spawn result is checked, so that the destructor closes them after a failed
    // start too.
    toBrowser = commands[1];
    fromBrowser = replies[0];

    if (spawned != 0)
    {
        error = "chromium could not be started";
        return;
    }

    // Has to be set before the first send, which returns at once without a child.
    childPid = pid;

    if (send (-1, "Browser.getVersion").isVoid())
        error = "chromium did not answer over its pipe";
}

// The profile folder goes last, after the child has been reaped. A browser that started but never
// answered is shut down here as well, since only childPid decides.
HeadlessChromium::~HeadlessChromium()
{
    if (childPid > 0)
    {
        send (-1, "Browser.close");
        // The browser ends on its own once closed; a stuck one is made to.
        for (int i = 0; i < 200 && waitpid (childPid, nullptr, WNOHANG) == 0; ++i)
        {
            // A poll on no descriptors is a plain sleep: 200 rounds of 50 ms give the browser
            // about 10 seconds before it is killed.
            pollfd none {};
            poll (&none, 0, 50);

            if (i == 199)
            {
                kill (childPid, SIGKILL);
                // Reaps the killed child, so that no zombie is left.
                waitpid (childPid, nullptr, 0);
            }
        }
    }

    if (toBrowser >= 0)
        close (toBrowser);

    if (fromBrowser >= 0)
        close (fromBrowser);

    profile.getFile().deleteRecursively();
}

// Page -1 addresses the browser itself by leaving out the session id; a page number that open
// never gave returns void with nothing written.
juce::var HeadlessChromium::send (int page, const juce::String& method, const juce::var& params)
{
    if (childPid <= 0 || (page >= 0 && page >= sessions.size()))
        return {};

    const auto id = nextId++;
    auto message = object ({ { "id", id }, { "method", method }, { "params", params.isVoid() ? object ({}) : params } });

    if (page >= 0)
        message.getDynamicObject()->setProperty ("sessionId", sessions[page]);

    const auto text = juce::JSON::toString (message, true) + juce::String::charToString (0);
    const auto bytes = text.toRawUTF8();
    // The string's own terminator is sent as the end of the message, so a text of 100 bytes goes
    // out as 101.
    const auto size = strlen (bytes) + 1;

    // A pipe may take only part of a long message, so the rest is written from where the last
    // write stopped.
    for (size_t sent = 0; sent < size;)
    {
        const auto wrote = write (toBrowser, bytes + sent, size - sent);

        if (wrote <= 0)
            return {};

        sent += (size_t) wrote;
    }

    return receiveReply (id);
}

// One read can bring several messages or a piece of one, so bytes collect in pending and what
// follows the wanted reply stays there for the next call. A late reply to an earlier command is
// dropped just as an event is.
juce::var HeadlessChromium::receiveReply (int id)
{
    const auto ceiling = juce::Time::getMillisecondCounter() + 30000;

    while (juce::Time::getMillisecondCounter() < ceiling)
    {
        // Each message ends in a zero byte; events between are passed over.
        const auto* data = static_cast<const char*> (pending.getData());

        if (const auto end = std::find (data, data + pending.getSize(), '\0'); end != data + pending.getSize())
        {
            const auto message = juce::JSON::parse (juce::String::fromUTF8 (data, (int) (end - data)));
            const auto length = (size_t) (end - data) + 1;
            pending.removeSection (0, length);

            // Events carry no id and count as -1, which matches no command because numbering
            // starts at 1. A reply without a result becomes an empty object, which keeps void for
            // failures.
            if ((int) message.getProperty ("id", -1) == id)
                return message.hasProperty ("error") ? juce::var() : message.getProperty ("result", juce::var (new juce::DynamicObject()));

            continue;
        }

        pollfd waiting { fromBrowser, POLLIN, 0 };

        // Waits at most 200 ms at a time, so the ceiling is checked even while the browser stays
        // silent.
        if (poll (&waiting, 1, 200) <= 0)
            continue;

        char buffer[65536];
        const auto got = read (fromBrowser, buffer, sizeof (buffer));

        if (got <= 0)
            return {};

        pending.append (buffer, (size_t) got);
    }

    return {};
}

int HeadlessChromium::open (const juce::String& url)
{
    // A window each, as each page is on a phone of its own: a tab behind another would be hidden,
    // and a hidden page draws nothing.
    const auto target = send (-1, "Target.createTarget", object ({ { "url", "about:blank" }, { "newWindow", true } }));
    const auto targetId = target.getProperty ("targetId", {}).toString();

    if (targetId.isEmpty())
        return -1;

    const auto attached = send (-1, "Target.attachToTarget", object ({ { "targetId", targetId }, { "flatten", true } }));
    const auto session = attached.getProperty ("sessionId", {}).toString();

    if (session.isEmpty())
        return -1;

    // Added only once attaching has worked, and never removed, so a page's number stays valid as
    // long as the object lives.
    sessions.add (session);
    const auto page = sessions.size() - 1;
    // The size is set before navigating, so the page is laid out for it from the start.
    send (page, "Emulation.setDeviceMetricsOverride",
          object ({ { "width", width }, { "height", height }, { "deviceScaleFactor", 1 }, { "mobile", true } }));
    // The reply is not looked at, and the page may still be loading on return; waitFor can wait
    // for its content.
    send (page, "Page.navigate", object ({ { "url", url } }));
    return page;
}

juce::var HeadlessChromium::evaluate (int page, const juce::String& expression)
{
    const auto result = send (page, "Runtime.evaluate", object ({ { "expression", expression }, { "returnByValue", true }, { "awaitPromise", true } }));

    if (result.hasProperty ("exceptionDetails"))
        return {};

    // The protocol wraps the value twice: for 1 + 1 the reply holds a result object whose value is
    // 2. A void at either level falls through to void.
    return result.getProperty ("result", {}).getProperty ("value", {});
}

bool HeadlessChromium::waitFor (int page, const juce::String& expression, int timeoutMs)
{
    const auto ceiling = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < ceiling)
    {
        // The parentheses keep an expression such as a || b whole under the negations. A void
        // answer, as from a script that threw, counts as false and is tried again.
        if ((bool) evaluate (page, "!!(" + expression + ")"))
            return true;

        // The browser's own answer paces the loop; a short poll keeps it from spinning.
        pollfd none {};
        poll (&none, 0, 20);
    }

    return false;
}

juce::MemoryBlock HeadlessChromium::screenshot (int page)
{
    juce::MemoryBlock png;
    const auto shot = send (page, "Page.captureScreenshot", object ({ { "format", "png" } }));
    juce::MemoryOutputStream decoded (png, false);
    // A failed command yields empty text here, and so a block without bytes.
    juce::Base64::convertFromBase64 (decoded, shot.getProperty ("data", {}).toString());
    return png;
}

juce::Array<std::pair<juce::String, int>> HeadlessChromium::fontsUsedFor (int page, const juce::String& selector)
{
    juce::Array<std::pair<juce::String, int>> fonts;
    send (page, "DOM.enable");
    // The CSS domain needs the DOM domain enabled first.
    send (page, "CSS.enable");
    const auto root = send (page, "DOM.getDocument", object ({ { "depth", 0 } })).getProperty ("root", {}).getProperty ("nodeId", 0);
    const auto node = send (page, "DOM.querySelector", object ({ { "nodeId", root }, { "selector", selector } })).getProperty ("nodeId", 0);

    // Without a matching element the node id is 0, the command fails and the list stays empty.
    const auto used = send (page, "CSS.getPlatformFontsForNode", object ({ { "nodeId", node } })).getProperty ("fonts", {});

    if (auto* list = used.getArray())
        for (const auto& font : *list)
            fonts.add ({ font.getProperty ("familyName", {}).toString(), (int) font.getProperty ("glyphCount", 0) });

    return fonts;
}
} // namespace tamberlin::test
