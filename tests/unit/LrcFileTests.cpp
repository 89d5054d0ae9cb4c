// Loading and saving drive JUCE's own dialogs, which are desktop windows: these tests need an
// X display and run under xvfb-run.

#include "EncodingNames.h"
#include "LrcConversion.h"
#include "LrcFile.h"
#include "LrcFileMessages.h"
#include "MessageLoop.h"
#include "TamberlinAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using tamberlin::test::deliverPendingMessages;
using tamberlin::test::runMessageLoopPastTimer;
using tamberlin::test::runMessageLoopUntil;

namespace
{
// Searches each desktop window from the last to the first, and each window depth first, for a
// component of the given type. The window itself is tested before its children, so this finds an
// AlertWindow, which is a window, as well as a FileBrowserComponent, which sits inside one. Gives
// null when there is none, and does not wait: the waitFor methods of the fixture do that.
template <typename Type>
Type* findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        // A lambda cannot name itself, so the recursion goes through a std::function captured by
        // reference. It is used within this loop pass alone, while that variable is alive.
        std::function<Type*(juce::Component&)> search = [&search] (juce::Component& c) -> Type* {
            if (auto* found = dynamic_cast<Type*> (&c))
                return found;

            for (auto* child : c.getChildren())
                if (auto* found = search (*child))
                    return found;

            return nullptr;
        };

        if (auto* found = search (*desktop.getComponent (i)))
            return found;
    }

    return nullptr;
}

// Presses the first button with exactly this text, looking depth first below the root, and tells
// whether there was one. The texts are the ones the singer sees, so renaming a button in a dialog
// breaks the tests that press it.
bool click (juce::Component& root, const juce::String& buttonText)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
        {
            // triggerClick posts a message rather than calling the button's handler. Nothing has
            // happened yet when click returns, so callers run the message loop before they look at
            // the outcome.
            button->triggerClick();
            return true;
        }

        if (click (*child, buttonText))
            return true;
    }

    return false;
}

// The window around a component found inside it, such as the chooser around its file browser. Null
// is passed through, so that a browser that did not appear can still be reported by the caller's
// own check.
juce::Component* dialogHolding (juce::Component* inner)
{
    return inner != nullptr ? inner->getTopLevelComponent() : nullptr;
}

// For content that holds zero bytes, such as UTF-16 or an image. Callers pass sizeof minus one,
// which drops the terminator the compiler adds to a literal but keeps the zeros written out in it.
juce::MemoryBlock bytes (const char* data, size_t size)
{
    return juce::MemoryBlock (data, size);
}

// Measures with strlen and so stops at the first zero byte. Content with a zero in it needs the
// overload that takes a size.
juce::MemoryBlock bytes (const char* text)
{
    return bytes (text, std::strlen (text));
}

/** Runs as nobody for a while when the tests run as root, who may write into any folder; the
    test's folder is opened to others meanwhile. */
class ScopedUnprivileged
{
public:
    explicit ScopedUnprivileged (const juce::File& openedFolder)
        : folder (openedFolder)
    {
        // A user other than root is already held to the permissions on the files, so nothing is
        // changed for one.
        if (geteuid() != 0)
            return;

        chmod (folder.getFullPathName().toRawUTF8(), 0777);
        // The group goes first: once the user is no longer root, the process may not change its
        // group any more. Only the effective ids are set, so the real ones stay root's and the
        // destructor can return to them.
        dropped = setegid (65534) == 0 && seteuid (65534) == 0;
    }

    ~ScopedUnprivileged()
    {
        // The reverse of the constructor's order: the user has to be root again before the group
        // can be set back. The results are taken into unused variables because a destructor has no
        // way to pass them on.
        if (dropped)
        {
            [[maybe_unused]] const auto user = seteuid (0);
            [[maybe_unused]] const auto group = setegid (0);
        }

        // Closes the folder to others again. A user who was not root from the start never opened
        // it, and is passed over by the same test as in the constructor.
        if (geteuid() == 0)
            chmod (folder.getFullPathName().toRawUTF8(), 0700);
    }

private:
    juce::File folder;
    bool dropped = false;
};

// Caps the size of the files this process may write for as long as the object lives. The cap holds
// for the whole process, so the scope around it should take in the save under test and little
// else.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        // The former limit is read first, both to be put back later and because its hard limit is
        // reused. Lowering just the soft limit lets a process without privileges raise it again in
        // the destructor.
        getrlimit (RLIMIT_FSIZE, &previous);
        // By default SIGXFSZ ends the process, so it is ignored before the limit comes into force.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit { bytes, previous.rlim_max };
        EXPECT_EQ (setrlimit (RLIMIT_FSIZE, &limit), 0);
    }

    ~ScopedFileSizeLimit()
    {
        // The limit is lifted before the handler returns, so there is no moment in which a long
        // write could still raise the signal with its former handling in place.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

// Opens a real editor on the desktop over a processor that already holds a song, and gives each
// test a folder of its own. Tests start an action through a button or through lrcFileActions, wait
// for the dialog it opens, press one of its buttons and run the message loop until the result can
// be seen. The song set here is what expectPreviousSongUnchanged compares with, so the two have to
// be changed together.
struct LrcFiles : ::testing::Test
{
    TamberlinAudioProcessor processor;
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;
    // Used for its unused path in the temporary folder: SetUp makes a directory there rather than
    // a file.
    juce::TemporaryFile folderHolder;
    juce::File folder;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so no test goes on to use
        // an editor that was not made.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            FAIL() << "this test needs an X display: run it under xvfb-run -a";

        folder = folderHolder.getFile();
        ASSERT_TRUE (folder.createDirectory());

        // Set before the editor is made, so the window opens with this song in its fields. Title,
        // artist and album are all present, which lets a test see whether a load clears the ones
        // its file does not name.
        processor.settings.setLyricText ("[ti:Previous]\n[ar:Old Artist]\n[al:Old Album]\n[00:01.00]old");

        editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
        // JUCE's own dialogs are components on the desktop, which findOnDesktop can search and
        // click can press. A native chooser would be out of reach of both.
        panel().lrcFileActions.useNativeDialogs = false;
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (deliverPendingMessages());
    }

    void TearDown() override
    {
        // The editor goes first, so that the answers closeDialogs gives find no window to act on,
        // and the folder goes last, when no dialog is left that might show it.
        editor.reset();
        closeDialogs();
        folder.deleteRecursively();
    }

    // Closes one dialog in each pass, looking for an alert before a chooser, and returns once it
    // finds neither. The ten passes put an end to the loop if dialogs keep appearing or one will
    // not close. Tests that load or save in a loop call it after each case, so that the next case
    // does not take the old warning for its own.
    static void closeDialogs()
    {
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            // Closing may delete the dialog while the message loop runs. A SafePointer turns null
            // then, where a plain pointer would be left dangling.
            juce::Component::SafePointer<juce::Component> dialog;

            if (auto* alert = findOnDesktop<juce::AlertWindow>())
            {
                dialog = alert;
                alert->exitModalState (0);
            }
            else if (auto* browser = findOnDesktop<juce::FileBrowserComponent>())
            {
                dialog = dialogHolding (browser);
                click (*dialog, "Cancel");
            }
            else
            {
                return;
            }

            EXPECT_TRUE (waitUntilClosed (dialog));
        }
    }

    // Counts a dialog as closed when it has been deleted or has left the desktop, whichever comes
    // first. The pointer is taken and captured by value, so each caller can pass its own copy.
    // Waiting for this matters before the next dialog is looked for, since findOnDesktop would
    // still find the old one.
    static bool waitUntilClosed (juce::Component::SafePointer<juce::Component> dialog)
    {
        return runMessageLoopUntil ([dialog] { return dialog == nullptr || ! dialog->isOnDesktop(); });
    }

    /** Lets the answer to a question be delivered and the chooser's delay pass, then checks that
        no chooser opened. */
    static void expectNoChooserOpens (juce::Component::SafePointer<juce::Component> question)
    {
        ASSERT_TRUE (waitUntilClosed (question));
        // The order counts: the answer has to be delivered before the chooser's delay can start,
        // and the delay has to run out before the absence of a chooser means anything. Checked
        // earlier, this would pass even if one were about to open.
        ASSERT_TRUE (deliverPendingMessages());
        ASSERT_TRUE (runMessageLoopPastTimer (300));
        EXPECT_EQ (findOnDesktop<juce::FileBrowserComponent>(), nullptr);
    }

    EditModeComponent& panel() { return editor->getEditModeComponent(); }

    // Makes a file of this name in the test's folder with exactly these bytes and returns it,
    // replacing one left by an earlier case.
    juce::File write (const juce::String& name, const juce::MemoryBlock& content)
    {
        // JUCE's replaceWithData deletes the file when given no bytes, so empty files are made apart.
        auto file = folder.getChildFile (name);
        // create() leaves the content of an existing file alone, so the file is deleted first.
        // Without that, an empty case using a name again would find the bytes of the case before
        // it.
        EXPECT_TRUE (file.deleteFile() && file.create().wasOk());
        EXPECT_TRUE (content.isEmpty() || file.replaceWithData (content.getData(), content.getSize()));
        return file;
    }

    // Gives null when no alert came in time, so callers assert on the result before using it. If
    // an alert is still open from an earlier step, it is returned at once: wait until that one has
    // closed before calling this for the next.
    juce::AlertWindow* waitForAlert()
    {
        runMessageLoopUntil ([] { return findOnDesktop<juce::AlertWindow>() != nullptr; });
        return findOnDesktop<juce::AlertWindow>();
    }

    juce::FileBrowserComponent* waitForBrowser()
    {
        runMessageLoopUntil ([] { return findOnDesktop<juce::FileBrowserComponent>() != nullptr; });
        return findOnDesktop<juce::FileBrowserComponent>();
    }

    /** Answers "Load" to the question a file in a legacy encoding asks, if it asked it; whether
        it did. */
    bool loadInTheEncodingGuessed()
    {
        // Looks without waiting, since a load called directly has put this question up by the time
        // it returns. The name tells it apart from a warning or the question about conversion,
        // which are alerts too.
        auto* question = findOnDesktop<juce::AlertWindow>();

        if (question == nullptr || question->getName() != "Read LRC File")
            return false;

        juce::Component::SafePointer<juce::Component> closing (question);
        EXPECT_TRUE (click (*question, "Load"));
        EXPECT_TRUE (waitUntilClosed (closing));
        // Closing the question does not yet mean that its answer has been acted on. Delivering the
        // pending messages lets the load finish, so callers can look at the settings straight
        // away.
        EXPECT_TRUE (deliverPendingMessages());
        return true;
    }

    // Checks the processor's settings and the window's text box, since a load that failed halfway
    // could have changed one without the other.
    void expectPreviousSongUnchanged()
    {
        EXPECT_EQ (processor.settings.read().rawLyricText, "[ti:Previous]\n[ar:Old Artist]\n[al:Old Album]\n[00:01.00]old");
        EXPECT_EQ (processor.settings.read().editableTitle, "Previous");
        EXPECT_EQ (panel().lyricsEditor.getText(), processor.settings.read().rawLyricText);
    }
};
} // namespace

// Goes through the whole path a singer takes: button, question, chooser, file. Most other tests
// call lrcFileActions.load with a file instead and so pass over the first question and the
// chooser.
TEST_F (LrcFiles, LoadAsksFirstThenOpensTheChooserAndReadsTheFile)
{
    const auto file = write ("song.lrc", bytes ("[ti:Loaded]\n[00:02.00]new line"));

    panel().loadLrcButton.triggerClick();
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Load LRC File");
    EXPECT_TRUE (alert->getDescription().contains ("Loading a file will replace the current lyric text and metadata. This cannot be undone. Continue?"));

    ASSERT_TRUE (click (*alert, "Load"));

    // The chooser is not there when the answer is given, but later. How much later is not
    // checked: JUCE's timer thread takes the time it was descheduled off every timer's count, so
    // on a busy machine the delay may pass at once.
    EXPECT_EQ (findOnDesktop<juce::FileBrowserComponent>(), nullptr) << "the chooser does not open at once";

    auto* browser = waitForBrowser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (dialogHolding (browser)->getName(), "Load LRC File");

    browser->setRoot (folder);
    // The chooser is given a folder and a typed name, which together make the path it returns when
    // "Open" is pressed.
    browser->setFileName (file.getFileName());
    ASSERT_TRUE (click (*dialogHolding (browser), "Open"));

    // The file is read some time after the chooser's button is pressed, so the test waits for the
    // new title. The checks that follow need no wait of their own.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return processor.settings.read().editableTitle == "Loaded"; }));
    EXPECT_EQ (processor.settings.read().rawLyricText, "[ti:Loaded]\n[00:02.00]new line");
    EXPECT_EQ (panel().titleEditor.getText(), "Loaded");
    EXPECT_EQ (panel().artistEditor.getText(), "") << "the file names no artist";
    EXPECT_EQ (panel().lyricsEditor.getText(), processor.settings.read().rawLyricText);
    ASSERT_EQ (processor.settings.read().parsedLyrics->lines.size(), 1u);
}

// Takes each kind of dialog in turn: the question before a load, the chooser, the question before
// a conversion and a warning. Each is closed before the next is awaited, as waitForAlert would
// otherwise return the one still open.
TEST_F (LrcFiles, TheQuestionsTheChooserAndTheWarningsOpenCentredOverTheWindow)
{
    // Away from the middle of the screen, where they would open over nothing.
    editor->setTopLeftPosition (400, 300);
    const auto centre = editor->getScreenBounds().getCentre();
    // Lets the message loop run until the window reports the position asked for; the next line
    // then makes sure that it is not the middle of the screen. There, a dialog centred on the
    // screen would pass for one centred on the window.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor->getScreenBounds().getCentre() == centre; }));
    ASSERT_NE (centre, juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getCentre());

    // One pixel of difference is allowed: a dialog whose width differs from the window's by an odd
    // number of pixels cannot have quite the same centre in whole pixels.
    const auto expectOverTheWindow = [&] (juce::Component* dialog, const char* what) {
        ASSERT_NE (dialog, nullptr) << what;
        EXPECT_LE (dialog->getScreenBounds().getCentre().getDistanceFrom (centre), 1.0f)
            << what << " at " << dialog->getScreenBounds().toString() << ", the window at " << editor->getScreenBounds().toString();
    };

    panel().loadLrcButton.triggerClick();
    auto* question = waitForAlert();
    expectOverTheWindow (question, "the question before a load");
    ASSERT_TRUE (click (*question, "Load"));

    auto* browser = waitForBrowser();
    ASSERT_NE (browser, nullptr);
    expectOverTheWindow (dialogHolding (browser), "the chooser");
    browser->setRoot (folder);
    browser->setFileName (write ("other-form.lrc", bytes ("[00:05]One")).getFileName());
    juce::Component::SafePointer<juce::Component> chooser (dialogHolding (browser));
    ASSERT_TRUE (click (*chooser, "Open"));
    ASSERT_TRUE (waitUntilClosed (chooser));

    auto* conversion = waitForAlert();
    expectOverTheWindow (conversion, "the question before a conversion");
    ASSERT_EQ (conversion->getName(), "Convert LRC File");
    juce::Component::SafePointer<juce::Component> closing (conversion);
    ASSERT_TRUE (click (*conversion, "Cancel"));
    ASSERT_TRUE (waitUntilClosed (closing));

    // Loading a path with no file behind it is the shortest way to a warning, as it needs neither
    // a question nor the chooser.
    panel().lrcFileActions.load (folder.getChildFile ("missing.lrc"));
    auto* warning = waitForAlert();
    expectOverTheWindow (warning, "the warning");
    EXPECT_TRUE (click (*warning, "OK"));
}

TEST_F (LrcFiles, CancelOrADismissedChooserChangesNothing)
{
    panel().loadLrcButton.triggerClick();
    juce::Component::SafePointer<juce::Component> question (waitForAlert());
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (click (*question, "Cancel"));
    // "Cancel" has to stop the chain at the question. The wait inside goes past the chooser's
    // delay, so one that opened late would be caught too.
    expectNoChooserOpens (question);

    panel().loadLrcButton.triggerClick();
    ASSERT_TRUE (click (*waitForAlert(), "Load"));
    auto* browser = waitForBrowser();
    ASSERT_NE (browser, nullptr);
    juce::Component::SafePointer<juce::Component> chooser (dialogHolding (browser));
    ASSERT_TRUE (click (*chooser, "Cancel"));
    ASSERT_TRUE (waitUntilClosed (chooser));
    ASSERT_TRUE (deliverPendingMessages());

    expectPreviousSongUnchanged();
}

TEST_F (LrcFiles, ClosingTheWindowDuringTheQuestionOpensNothing)
{
    panel().loadLrcButton.triggerClick();
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);

    // The question stays on the desktop when the editor is destroyed, and can still be answered
    // "Load". That answer arrives with no editor left to act in: it must open no chooser and leave
    // the song alone.
    editor.reset();
    juce::Component::SafePointer<juce::Component> question (alert);
    ASSERT_TRUE (click (*alert, "Load"));

    expectNoChooserOpens (question);
    EXPECT_EQ (processor.settings.read().editableTitle, "Previous");
}

// Each case gives a file's bytes and the text, title and artist expected from them. The processor
// starts each round with a title and an artist, so an empty string in the last two columns means
// that the load cleared the field, not that it was empty all along.
TEST_F (LrcFiles, LoadingDecodesTheFileAndTakesItsSongInformation)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        const char* text;
        const char* title;
        const char* artist;
    };

    // The little-endian literal ends in a written zero, the high byte of "]", and the big-endian
    // one does not. Both hold 20 bytes: two for the mark and two for each of nine characters.
    const char utf16le[] = "\xff\xfe[\0t\0i\0:\0W\0i\0d\0e\0]\0";
    const char utf16be[] = "\xfe\xff\0[\0t\0i\0:\0W\0i\0d\0e\0]";
    // Without a mark, and with a character (U+4E00) whose low byte is zero.
    const char utf16leBare[] = "[\0t\0i\0:\0\x00\x4e\x08\x67]\0\n\0";
    // U+4E00 puts a zero on the side where the ASCII characters have none: at offset 8 in the
    // little-endian bytes, where their zeros are at odd offsets, and at offset 9 here, where
    // theirs are at even ones. A guess that allowed zeros on one side alone would refuse both
    // files.
    const char utf16beBare[] = "\0[\0t\0i\0:\x4e\x00\x67\x08\0]\0\n";
    // U+1F3B5 less 0x10000 is 0xF3B5. Its upper bits, 0x3C, give the high surrogate D83C and its
    // lower ten, 0x3B5, the low one DFB5; each is then stored low byte first here and high byte
    // first below. The cases without a mark start two bytes in, and so take three off the size:
    // the mark and the terminator.
    const char noteLe[] = "\xff\xfe[\0t\0i\0:\0\x3c\xd8\xb5\xdf]\0";
    const char noteBe[] = "\xfe\xff\0[\0t\0i\0:\xd8\x3c\xdf\xb5\0]";
    // The high half D83C followed directly by "]". With a mark the byte order is beyond doubt, so
    // the text is taken and U+FFFD stands in for the half.
    const char loneLe[] = "\xff\xfe[\0t\0i\0:\0\x3c\xd8]\0";

    const Case cases[] = {
        { "empty file", {}, "", "", "" },
        { "title only", bytes ("[ti:Only Title]\n"), "[ti:Only Title]\n", "Only Title", "" },
        { "CR LF kept", bytes ("[ar:Crlf]\r\n[00:01.00]a\r\n"), "[ar:Crlf]\r\n[00:01.00]a\r\n", "", "Crlf" },
        { "UTF-8 byte-order mark dropped", bytes ("\xef\xbb\xbf[ar:Bom]"), "[ar:Bom]", "", "Bom" },
        { "a UTF-8 byte-order mark and nothing else", bytes ("\xef\xbb\xbf"), "", "", "" },
        { "UTF-16 little-endian", bytes (utf16le, sizeof (utf16le) - 1), "[ti:Wide]", "Wide", "" },
        { "UTF-16 big-endian", bytes (utf16be, sizeof (utf16be) - 1), "[ti:Wide]", "Wide", "" },
        { "not UTF-8", bytes ("[ti:Caf\xe9]"), "[ti:Caf\xc3\xa9]", "Caf\xc3\xa9", "" },
        { "UTF-16 little-endian without a mark", bytes (utf16leBare, sizeof (utf16leBare) - 1), "[ti:\xe4\xb8\x80\xe6\x9c\x88]\n",
          "\xe4\xb8\x80\xe6\x9c\x88", "" },
        { "UTF-16 big-endian without a mark", bytes (utf16beBare, sizeof (utf16beBare) - 1), "[ti:\xe4\xb8\x80\xe6\x9c\x88]\n",
          "\xe4\xb8\x80\xe6\x9c\x88", "" },
        // U+1F3B5, beyond the basic plane: a surrogate pair in UTF-16, one character after.
        { "a surrogate pair, UTF-16 little-endian with a mark", bytes (noteLe, sizeof (noteLe) - 1), "[ti:\xf0\x9f\x8e\xb5]", "\xf0\x9f\x8e\xb5", "" },
        { "a surrogate pair, UTF-16 big-endian with a mark", bytes (noteBe, sizeof (noteBe) - 1), "[ti:\xf0\x9f\x8e\xb5]", "\xf0\x9f\x8e\xb5", "" },
        { "a surrogate pair, UTF-16 little-endian without a mark", bytes (noteLe + 2, sizeof (noteLe) - 3), "[ti:\xf0\x9f\x8e\xb5]",
          "\xf0\x9f\x8e\xb5", "" },
        { "a lone surrogate with a mark becomes the replacement character", bytes (loneLe, sizeof (loneLe) - 1), "[ti:\xef\xbf\xbd]",
          "\xef\xbf\xbd", "" },
        // U+1F3B5 as CESU-8 writes it: the halves of its UTF-16 pair, three bytes each.
        { "a surrogate pair in UTF-8 is the one character it stands for", bytes ("[ti:\xed\xa0\xbc\xed\xbe\xb5]"), "[ti:\xf0\x9f\x8e\xb5]",
          "\xf0\x9f\x8e\xb5", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.settings.setLyricText ("[ti:Previous]\n[ar:Old Artist]");

        panel().lrcFileActions.load (write ("case.lrc", c.content));
        // The call does work as well as being checked: it answers the question, and without it the
        // byte E9 would not have been loaded as "é" for the checks below.
        EXPECT_EQ (loadInTheEncodingGuessed(), juce::String (c.name) == "not UTF-8") << "only a legacy encoding asks";

        EXPECT_EQ (processor.settings.read().rawLyricText, juce::String::fromUTF8 (c.text));
        EXPECT_EQ (processor.settings.read().editableTitle, juce::String::fromUTF8 (c.title));
        EXPECT_EQ (processor.settings.read().editableArtist, c.artist);
        EXPECT_EQ (processor.settings.read().editableAlbum, "") << "the last song's album goes too";
        EXPECT_EQ (panel().titleEditor.getText(), juce::String::fromUTF8 (c.title));
        EXPECT_EQ (panel().artistEditor.getText(), c.artist);
        // Also shows that no question about conversion followed: these files have either no stamps
        // or stamps in the plug-in's own form.
        EXPECT_EQ (findOnDesktop<juce::AlertWindow>(), nullptr);
    }
}

// The folder is missing as well as the file, so opening it fails for root too, whom file
// permissions would not stop.
TEST_F (LrcFiles, AFileThatCannotBeOpenedGivesAWarningAndChangesNothing)
{
    const auto missing = folder.getChildFile ("no such folder").getChildFile ("song.lrc");
    panel().lrcFileActions.load (missing);

    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Load LRC File");
    EXPECT_TRUE (alert->getDescription().contains ("Couldn't open \"" + missing.getFullPathName() + "\" for reading."))
        << alert->getDescription();
    expectPreviousSongUnchanged();
    EXPECT_TRUE (click (*alert, "OK"));
}

TEST_F (LrcFiles, AFileThatIsNotTextGivesAWarningAndChangesNothing)
{
    const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
    // Read as little-endian these eight bytes are "[", "t" and two characters 0; read as
    // big-endian they are 5B00, 7400 and again two characters 0. Neither order gives a text.
    const char nulCharacters[] = "[\0t\0\0\0\0\0";
    // The middle pair of bytes is DC00, a low surrogate with no high one before it. The same kind
    // of fault is replaced when a mark settles the encoding; without a mark it counts against the
    // bytes being UTF-16 at all.
    const char loneSurrogate[] = "[\0\x00\xdc]\0";
    // UTF-8 text with one zero byte in it, as an editor's slip or a download cut short leaves.
    const char strayEven[] = "[ti:Stray]\n[00:01.00]Count us in\0 the road";
    // 43 bytes, against 42 in the line above. An odd count rules UTF-16 out by itself, while an
    // even one does not, so the two take different ways to the same refusal.
    const char strayOdd[] = "[ti:Stray]\n[00:01.00]Count us in\0 the roads";
    // 44 bytes with the three of the mark, and 45 in the line below. The mark names UTF-8, yet the
    // zero byte still makes the file no text.
    const char strayEvenMarked[] = "\xef\xbb\xbf[ti:Stray]\n[00:01.00]Count us\0in the road";
    const char strayOddMarked[] = "\xef\xbb\xbf[ti:Stray]\n[00:01.00]Count us\0in the roads";
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "an image", bytes (png, sizeof (png) - 1) },
        { "an odd number of bytes with a zero", bytes ("[ti:A]\0", 7) },
        { "UTF-16 character 0 in either order", bytes (nulCharacters, sizeof (nulCharacters) - 1) },
        { "a lone surrogate without a mark", bytes (loneSurrogate, sizeof (loneSurrogate) - 1) },
        { "UTF-8 of even length with a stray zero", bytes (strayEven, sizeof (strayEven) - 1) },
        { "UTF-8 of odd length with a stray zero", bytes (strayOdd, sizeof (strayOdd) - 1) },
        { "UTF-8 with a mark, of even length, with a stray zero", bytes (strayEvenMarked, sizeof (strayEvenMarked) - 1) },
        { "UTF-8 with a mark, of odd length, with a stray zero", bytes (strayOddMarked, sizeof (strayOddMarked) - 1) },
    };

    for (const auto& [name, content] : cases)
    {
        SCOPED_TRACE (name);
        const auto file = write ("binary.lrc", content);
        panel().lrcFileActions.load (file);

        auto* alert = waitForAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Load LRC File");
        EXPECT_TRUE (alert->getDescription().contains ("Couldn't read \"" + file.getFullPathName() + "\": it is not text.")) << alert->getDescription();
        expectPreviousSongUnchanged();
        // Without this the next round's waitForAlert would return this warning at once, and the
        // file name in it is the same in each round.
        closeDialogs();
    }
}

TEST_F (LrcFiles, AFileTooLargeToBeLyricsIsRefusedBeforeItIsRead)
{
    // Sparse: eight gigabytes that take no room, and would take minutes and memory to read.
    const auto file = folder.getChildFile ("huge.lrc");
    ASSERT_TRUE (file.create());
    // The cast comes first so that the whole product is worked out in off_t: 8,589,934,592 does
    // not fit a 32-bit int.
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), (off_t) 8 * 1024 * 1024 * 1024), 0);

    panel().lrcFileActions.load (file);

    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Load LRC File");
    EXPECT_TRUE (alert->getDescription().contains ("Couldn't read \"" + file.getFullPathName() + "\": it is too large to be lyrics."))
        << alert->getDescription();
    expectPreviousSongUnchanged();
    closeDialogs();

    // The largest file taken is thousands of lines; one byte more is refused.
    EXPECT_EQ (LrcFile::largestSize, 256 * 1024);
    // 262,145 bytes, all zero. Content like that would be refused as not being text, so the
    // failure tooLarge also shows that the size is looked at before the content.
    const juce::MemoryBlock justTooLarge ((size_t) LrcFile::largestSize + 1, true);
    juce::MemoryInputStream in (justTooLarge, false);
    EXPECT_EQ (LrcFile::read (in).failure, LrcFile::Failure::tooLarge);

    // Of words as long as any file may hold.
    const auto word = juce::String::repeatedString ("a", LrcFile::longestWord) + "\n";
    // The division drops a remainder, so one word more is repeated and the text is then cut to
    // exactly 262,144 characters. They are all ASCII, so the file has as many bytes, and its last
    // word may be cut short.
    const auto largest = juce::String::repeatedString (word, (int) LrcFile::largestSize / word.length() + 1).substring (0, (int) LrcFile::largestSize);
    panel().lrcFileActions.load (write ("largest.lrc", bytes (largest.toRawUTF8())));
    EXPECT_EQ (processor.settings.read().rawLyricText.length(), LrcFile::largestSize) << "the largest file is taken";
}

// The test before this one loads words of exactly longestWord letters. Here there is one letter
// more, so the two together pin the limit from both sides.
TEST_F (LrcFiles, AFileWithAWordLongerThanLyricsHaveIsRefused)
{
    // A text editor lays out a long word a character at a time: a file of a few hundred
    // kilobytes without a blank held the host's window for minutes.
    const auto file = write ("minified.lrc", bytes (("[00:01.00]" + juce::String::repeatedString ("x", LrcFile::longestWord + 1)).toRawUTF8()));
    panel().lrcFileActions.load (file);

    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->getDescription().contains ("Couldn't read \"" + file.getFullPathName() + "\": it has a word too long to be lyrics."))
        << alert->getDescription();
    expectPreviousSongUnchanged();
    closeDialogs();
}

// "chosen" is typed without an extension and "chosen.lrc" is what has to appear. The expected
// content also shows each line feed of the song written as CR LF, with none added after the last
// line.
TEST_F (LrcFiles, SaveThroughTheChooserForcesTheExtension)
{
    panel().saveLrcButton.triggerClick();
    auto* browser = waitForBrowser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (dialogHolding (browser)->getName(), "Save LRC File");

    browser->setRoot (folder);
    browser->setFileName ("chosen");
    ASSERT_TRUE (click (*dialogHolding (browser), "Save"));

    const auto saved = folder.getChildFile ("chosen.lrc");
    EXPECT_TRUE (runMessageLoopUntil ([saved] { return saved.existsAsFile(); }));
    EXPECT_EQ (saved.loadFileAsString(), "[ti:Previous]\r\n[ar:Old Artist]\r\n[al:Old Album]\r\n[00:01.00]old");
    EXPECT_EQ (findOnDesktop<juce::AlertWindow>(), nullptr) << "a successful save says nothing";
}

TEST_F (LrcFiles, SavingWritesUtf8WithCrLfAndNothingAdded)
{
    struct Case
    {
        const char* name;
        const char* text;
        juce::MemoryBlock expected;
    };
    const Case cases[] = {
        { "empty text", "", {} },
        { "line feeds", "a\nb\nc", bytes ("a\r\nb\r\nc") },
        { "CR LF stays one pair", "a\r\nb\r\n", bytes ("a\r\nb\r\n") },
        { "lone CR kept", "a\rb", bytes ("a\rb") },
        { "non-ASCII without byte-order mark", "Gr\xc3\xbc\xc3\x9f\xc3\xa9 \xe2\x99\xaa", bytes ("Gr\xc3\xbc\xc3\x9f\xc3\xa9 \xe2\x99\xaa") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.settings.setLyricText (juce::String::fromUTF8 (c.text));
        // The name is used again in each round, yet no question comes up: the file has its
        // extension already, so it is the one that was chosen. The question is for a file that the
        // forced extension alone leads to.
        const auto file = folder.getChildFile ("out.lrc");
        panel().lrcFileActions.save (file);

        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));

        // JUCE's MemoryBlock comparison passes a null pointer to memcmp for empty blocks.
        ASSERT_EQ (written.getSize(), c.expected.getSize());
        EXPECT_TRUE (written.isEmpty() || written == c.expected);
    }
}

// The last extension is replaced whatever it is, so "take.1" becomes "take.lrc", while one that is
// already right is kept in its own case. The five results are different files where upper and
// lower case count, so no save meets the file of another and asks whether to overwrite it.
TEST_F (LrcFiles, TheExtensionIsForcedToLrc)
{
    const std::pair<const char*, const char*> cases[] = {
        { "song", "song.lrc" },
        { "song.LRC", "song.LRC" },
        { "other.txt", "other.lrc" },
        { "take.1", "take.lrc" },
        { "a.b.lrc", "a.b.lrc" },
    };

    for (const auto& [chosen, expected] : cases)
    {
        panel().lrcFileActions.save (folder.getChildFile (chosen));
        EXPECT_TRUE (folder.getChildFile (expected).existsAsFile()) << chosen;
    }

    EXPECT_FALSE (folder.getChildFile ("other.txt").exists());
    EXPECT_FALSE (folder.getChildFile ("take.1").exists());
    EXPECT_EQ (findOnDesktop<juce::AlertWindow>(), nullptr);
}

TEST_F (LrcFiles, AnExistingFileThatOnlyTheForcedExtensionNamesIsReplacedOnlyWhenConfirmed)
{
    const auto existing = write ("song.lrc", bytes ("keep me"));

    // The order of the answers matters. After "Cancel" the second round starts by checking that
    // the file still says "keep me", which is what proves that the first round wrote nothing;
    // "Overwrite" then makes the change checked after the loop.
    for (const auto* answer : { "Cancel", "Overwrite" })
    {
        SCOPED_TRACE (answer);
        panel().lrcFileActions.save (folder.getChildFile ("song"));

        auto* alert = waitForAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "File already exists");
        EXPECT_TRUE (alert->getDescription().contains ("There's already a file called: " + existing.getFullPathName()));
        EXPECT_EQ (existing.loadFileAsString(), "keep me") << "nothing is written before the answer";
        juce::Component::SafePointer<juce::Component> question (alert);
        ASSERT_TRUE (click (*alert, answer));
        ASSERT_TRUE (waitUntilClosed (question));
    }

    EXPECT_EQ (existing.loadFileAsString(), "[ti:Previous]\r\n[ar:Old Artist]\r\n[al:Old Album]\r\n[00:01.00]old");
    EXPECT_FALSE (folder.getChildFile ("song").exists());
}

TEST_F (LrcFiles, AFailedSaveWarnsAndLeavesTheExistingFileIntact)
{
    // A name so long that the temporary file written beside it cannot be created: the one
    // failure that stops even root, who may write into any folder.
    const auto target = folder.getChildFile (juce::String::repeatedString ("n", 245) + ".lrc");
    {
        // Written through a plain stream because the fixture's write uses replaceWithData, which
        // makes a temporary file beside the target and would fail on this name as the save does.
        // The name has 249 characters, within the usual limit of 255, and leaves little room for
        // anything added to it. The inner scope closes the stream before the save.
        juce::FileOutputStream out (target);
        ASSERT_TRUE (out.openedOk());
        out << "keep me";
    }

    panel().lrcFileActions.save (target);

    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Save LRC File");
    EXPECT_TRUE (alert->getDescription().contains ("Couldn't write to \"" + target.getFullPathName() + "\".")) << alert->getDescription();
    EXPECT_EQ (target.loadFileAsString(), "keep me");
    // Without ignoreHiddenFiles the count takes in hidden files too, so a temporary file with a
    // leading dot would be noticed.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left behind";
}

TEST_F (LrcFiles, ASaveWritesTheFileALinkNamesAndKeepsItsPermissions)
{
    processor.settings.setLyricText ("[00:01.00]new");
    const auto real = write ("real.lrc", bytes ("old"));
    // Permissions that a newly made file would hardly have by default. If the save put a new file
    // in place without copying them, the check below would see the difference.
    ASSERT_EQ (chmod (real.getFullPathName().toRawUTF8(), 0640), 0);
    const auto link = folder.getChildFile ("link.lrc");
    // Called on the target, with the link to be made as its argument: link.lrc then leads to
    // real.lrc. Replacing the link itself by a plain file would leave real.lrc with its old text.
    ASSERT_TRUE (real.createSymbolicLink (link, false));

    panel().lrcFileActions.save (link);
    ASSERT_TRUE (deliverPendingMessages());

    EXPECT_EQ (findOnDesktop<juce::AlertWindow>(), nullptr) << "no warning";
    EXPECT_TRUE (link.isSymbolicLink()) << "the link stays a link";
    EXPECT_EQ (link.getLinkedTarget(), real);
    EXPECT_EQ (real.loadFileAsString(), "[00:01.00]new");

    // The keyword is needed because the function stat hides the type of the same name.
    struct stat after
    {};
    ASSERT_EQ (stat (real.getFullPathName().toRawUTF8(), &after), 0);
    // The mask drops the bits for the kind of file, which st_mode holds as well, and keeps the
    // permissions with the set-id and sticky bits.
    EXPECT_EQ (after.st_mode & 07777, 0640u) << "the file keeps its permissions";
    EXPECT_EQ (after.st_uid, geteuid());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary file is left behind";
}

TEST_F (LrcFiles, AFileOrFolderThatCannotBeWrittenGetsTheWarningAndStaysAsItWas)
{
    processor.settings.setLyricText ("[00:01.00]new");

    const auto readOnly = write ("read-only.lrc", bytes ("keep me"));
    // The folder around this file can be written, so moving a new file over it would succeed. The
    // save has to respect the file's own permission and refuse.
    ASSERT_EQ (chmod (readOnly.getFullPathName().toRawUTF8(), 0444), 0);

    const auto lockedFolder = folder.getChildFile ("locked");
    ASSERT_TRUE (lockedFolder.createDirectory());
    const auto inLockedFolder = lockedFolder.getChildFile ("song.lrc");
    ASSERT_TRUE (inLockedFolder.replaceWithText ("keep me"));
    // The opposite case: the file may be written, but nothing can be made or renamed in its
    // folder, so there is no room for a temporary file beside it.
    ASSERT_EQ (chmod (lockedFolder.getFullPathName().toRawUTF8(), 0555), 0);

    for (const auto& target : { readOnly, inLockedFolder })
    {
        SCOPED_TRACE (target.getFullPathName());

        {
            // Root may write into any folder; as anyone else the folder is what it says.
            ScopedUnprivileged unprivileged (folder);
            // The save alone runs without privileges. The scope ends before the dialog is awaited
            // and the target is read back, so those steps have their usual rights again.
            panel().lrcFileActions.save (target);
        }

        auto* alert = waitForAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Save LRC File");
        EXPECT_TRUE (alert->getDescription().contains ("Couldn't write to \"" + target.getFullPathName() + "\".")) << alert->getDescription();
        EXPECT_EQ (target.loadFileAsString(), "keep me");
        closeDialogs();
    }

    struct stat after
    {};
    ASSERT_EQ (stat (readOnly.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ (after.st_mode & 07777, 0444u);
    EXPECT_EQ (lockedFolder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
    // Nothing can be deleted from a folder without write permission, so it is opened again for
    // TearDown to clear away.
    chmod (lockedFolder.getFullPathName().toRawUTF8(), 0755);
}

TEST_F (LrcFiles, ASaveThatRunsOutOfSpaceWarnsAndLeavesTheExistingFileIntact)
{
    const auto target = write ("full.lrc", bytes ("keep me"));
    // Each line is 37 characters and one byte longer once its line feed is CR LF, so the file
    // would come to 76,000 bytes. That is well past the limit of 16,384 set below, and the write
    // fails partway through.
    processor.settings.setLyricText (juce::String::repeatedString ("[00:01.00]a line that fills the disk\n", 2000));

    {
        // The file size limit makes the write itself fail, as a full disk or a quota does, for
        // any user; the signal it raises is ignored so that the write returns the error.
        ScopedFileSizeLimit limit (16 * 1024);
        panel().lrcFileActions.save (target);
    }

    // The limit is gone by now, and so is the ignored signal, so building the warning runs under
    // normal conditions.
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Save LRC File");
    EXPECT_EQ (target.loadFileAsString(), "keep me");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    // The line before counts what a folder view would show; this one counts hidden files as well,
    // and so catches a half-written temporary file.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left behind";
}

TEST_F (LrcFiles, ACharacterBeyondTheBasicPlaneSurvivesLoadSaveAndLoad)
{
    for (const auto* marked : { "\xff\xfe", "" })
    {
        SCOPED_TRACE (*marked != 0 ? "with a mark" : "without a mark");
        const char note[] = "[\0t\0i\0:\0\x3c\xd8\xb5\xdf]\0\n\0";
        // strlen gives two bytes for the mark and none for the empty string, so both rounds share
        // the code that follows. The text itself contains zeros and is added with its size given.
        juce::MemoryBlock content (marked, std::strlen (marked));
        content.append (note, sizeof (note) - 1);
        panel().lrcFileActions.load (write ("note.lrc", content));
        ASSERT_EQ (processor.settings.read().rawLyricText, juce::String::fromUTF8 ("[ti:\xf0\x9f\x8e\xb5]\n"));

        const auto saved = folder.getChildFile ("saved.lrc");
        panel().lrcFileActions.save (saved);
        juce::MemoryBlock written;
        ASSERT_TRUE (saved.loadFileAsData (written));
        EXPECT_EQ (written, bytes ("[ti:\xf0\x9f\x8e\xb5]\r\n")) << "four bytes of UTF-8 for the one character";

        processor.settings.setLyricText ("something else");
        panel().lrcFileActions.load (saved);
        // The file now has CR LF where the first one had a line feed. Loading keeps line ends as
        // they are in the file, so the text differs from the one first loaded in that alone.
        EXPECT_EQ (processor.settings.read().rawLyricText, juce::String::fromUTF8 ("[ti:\xf0\x9f\x8e\xb5]\r\n"));
        EXPECT_EQ (processor.settings.read().editableTitle, juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"));
    }
}

// The original has CR LF already, so a save has nothing to change and the text comes back exactly.
// The lyrics are replaced in between; otherwise a second load that did nothing would pass.
TEST_F (LrcFiles, SaveThenLoadGivesBackTheText)
{
    const auto original = write ("original.lrc", bytes ("[ti:Round]\r\n[00:01.00]Gr\xc3\xbc\xc3\x9f\r\n[00:02.00]two"));
    panel().lrcFileActions.load (original);
    const auto loaded = processor.settings.read().rawLyricText;

    const auto copy = folder.getChildFile ("copy.lrc");
    panel().lrcFileActions.save (copy);
    processor.settings.setLyricText ("something else");
    panel().lrcFileActions.load (copy);

    EXPECT_EQ (processor.settings.read().rawLyricText, loaded);
    EXPECT_EQ (processor.settings.read().rawLyricText, juce::String::fromUTF8 ("[ti:Round]\r\n[00:01.00]Gr\xc3\xbc\xc3\x9f\r\n[00:02.00]two"));
}

namespace
{
// A file committed with the tests, found from the source folder that the build passes in as a
// macro, so the tests can be run from any working directory.
juce::File encodingFixture (const juce::String& name)
{
    return juce::File (TAMBERLIN_SOURCE_DIR).getChildFile ("tests/fixtures/encodings").getChildFile (name);
}

struct ExpectedLine
{
    double time;
    const char* text;
};

// Compares the lines in the order the parser gives them, so expected lines are listed by time, not
// by their place in the file. The count is asserted first because the loop uses the same index for
// both lists; if it differs, this function returns but the test that called it goes on.
void expectLines (const ParsedLyrics& parsed, const std::vector<ExpectedLine>& expected)
{
    ASSERT_EQ (parsed.lines.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (parsed.lines[i].time, expected[i].time, 1.0e-9) << "line " << i;
        EXPECT_EQ (parsed.lines[i].text, juce::String::fromUTF8 (expected[i].text)) << "line " << i;
    }
}
} // namespace

TEST_F (LrcFiles, AFileInALegacyEncodingLoadsAsTheTextItIs)
{
    // The songs were written for these tests in UTF-8 and turned into each encoding with
    // iconv(1); both are committed as bytes.
    struct Case
    {
        const char* encoding;

        // The encoding's family, as the singer is told it: which of its names the guess gives
        // ("EUC-KR" or "UHC") is the guesser's.
        const char* family;
        const char* title;
        size_t lines;
        ExpectedLine firstLine;
    };

    const Case cases[] = {
        { "gb18030", "Chinese Simplified", "\xe6\xb1\x9f\xe8\xbe\xb9\xe7\x9a\x84\xe7\x81\xaf", 5, { 4.1, "\xe5\xa4\x9c\xe8\x89\xb2\xe6\x85\xa2\xe6\x85\xa2\xe8\x90\xbd\xe5\x9c\xa8\xe6\xb1\x9f\xe8\xbe\xb9" } },
        { "big5", "Chinese Traditional", "\xe9\x9b\xa8\xe5\xbe\x8c\xe7\x9a\x84\xe8\xa1\x97", 4, { 2.5, "\xe9\x9b\xa8\xe5\xbe\x8c\xe7\x9a\x84\xe8\xa1\x97\xe9\x81\x93\xe9\x96\x83\xe8\x91\x97\xe5\x85\x89" } },
        { "shift_jis", "Japanese", "\xe5\xa4\x8f\xe3\x81\xae\xe7\xb5\x82\xe3\x82\x8f\xe3\x82\x8a", 4, { 3.2, "\xe5\xa4\x8f\xe3\x81\xae\xe7\xb5\x82\xe3\x82\x8f\xe3\x82\x8a\xe3\x81\xab\xe5\x90\x9b\xe3\x81\xa8\xe8\xa6\x8b\xe3\x81\x9f" } },
        { "euc-kr", "Korean", "\xec\xb2\xab\xeb\x88\x88", 4, { 2.8, "\xec\xb2\xab\xeb\x88\x88\xec\x9d\xb4 \xeb\x82\xb4\xeb\xa6\xac\xeb\x8a\x94 \xeb\xb0\xa4\xec\x97\x90" } },
        { "windows-1251", "Cyrillic", "\xd0\x91\xd0\xb5\xd0\xbb\xd0\xb0\xd1\x8f \xd0\xb4\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb3\xd0\xb0", 4, { 3.5, "\xd0\x91\xd0\xb5\xd0\xbb\xd0\xb0\xd1\x8f \xd0\xb4\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb3\xd0\xb0 \xd1\x83\xd1\x85\xd0\xbe\xd0\xb4\xd0\xb8\xd1\x82 \xd0\xb2\xd0\xb4\xd0\xb0\xd0\xbb\xd1\x8c" } },
        // Curly quotes, a dash and the euro sign: Windows-1252, not the Latin-1 it is told from.
        { "windows-1252", "Western European", "L\xe2\x80\x99\xc3\xa9t\xc3\xa9 \xc3\xa0 Paris", 4, { 2.0, "On s\xe2\x80\x99\x65st connus un soir d\xe2\x80\x99\xc3\xa9t\xc3\xa9" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.encoding);
        processor.settings.setLyricText ("[ti:Previous]");
        // Each fixture has a twin ending in ".utf-8.lrc" with the same song. Loading the first has
        // to give the text of the second, character for character.
        panel().lrcFileActions.load (encodingFixture (juce::String (c.encoding) + ".lrc"));

        auto* question = findOnDesktop<juce::AlertWindow>();
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (question->getDescription().contains ("Tamberlin reads it as " + juce::String (c.family) + " (")) << question->getDescription();
        // Checked while the question is still open, so this has to stay before the call that
        // answers it.
        EXPECT_EQ (processor.settings.read().rawLyricText, "[ti:Previous]") << "nothing changes before the answer";
        ASSERT_TRUE (loadInTheEncodingGuessed());
        EXPECT_EQ (findOnDesktop<juce::AlertWindow>(), nullptr) << "no timing question for a file in the plug-in's own form";
        const auto settings = processor.settings.read();
        EXPECT_EQ (settings.rawLyricText, encodingFixture (juce::String (c.encoding) + ".utf-8.lrc").loadFileAsString());
        EXPECT_EQ (settings.editableTitle, juce::String::fromUTF8 (c.title));
        EXPECT_EQ (panel().titleEditor.getText(), juce::String::fromUTF8 (c.title));
        ASSERT_EQ (settings.parsedLyrics->lines.size(), c.lines);
        EXPECT_DOUBLE_EQ (settings.parsedLyrics->lines[0].time, c.firstLine.time);
        EXPECT_EQ (settings.parsedLyrics->lines[0].text, juce::String::fromUTF8 (c.firstLine.text));
    }
}

TEST_F (LrcFiles, TheEncodingQuestionShowsTheLinesInTheEncodingChosenAndChangesNothingUntilLoad)
{
    const auto file = encodingFixture ("windows-1252.lrc");
    const auto asWritten = encodingFixture ("windows-1252.utf-8.lrc").loadFileAsString();
    // Loads the file and returns the question, or null if some other alert or none came up. The
    // test asks three times, once for each way of answering.
    const auto questionAsked = [this, &file] {
        panel().lrcFileActions.load (file);
        auto* question = findOnDesktop<juce::AlertWindow>();
        return question != nullptr && question->getName() == "Read LRC File" ? question : nullptr;
    };

    // The preview is recognised as the read-only text box among the question's children, which
    // sets it apart from a box meant for typing. The text returned otherwise makes a failed check
    // explain itself.
    const auto previewOf = [] (juce::AlertWindow& question) {
        for (auto* child : question.getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*> (child); box != nullptr && box->isReadOnly())
                return box->getText();

        return juce::String ("no preview");
    };

    // Picks an entry by the text shown and returns the text now selected, so the caller can tell
    // whether the choice took effect. The notification is synchronous: the preview has followed by
    // the time this returns, and can be read without running the message loop.
    const auto choose = [] (juce::AlertWindow& question, const juce::String& item) {
        auto* choice = question.getComboBoxComponent ("encoding");

        for (int i = 0; i < choice->getNumItems(); ++i)
            if (choice->getItemText (i) == item)
                choice->setSelectedItemIndex (i, juce::sendNotificationSync);

        return choice->getText();
    };

    auto* question = questionAsked();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (question->getDescription().contains ("Tamberlin reads it as Western European (Windows-1252)")) << question->getDescription();
    auto* choice = question->getComboBoxComponent ("encoding");
    ASSERT_NE (choice, nullptr);
    EXPECT_EQ (choice->getItemText (0), "Western European (Windows-1252)") << "the guess first";

    // The lines beyond ASCII, as they will read.
    EXPECT_TRUE (previewOf (*question).contains (juce::String::fromUTF8 ("L\xe2\x80\x99\xc3\xa9t\xc3\xa9 \xc3\xa0 Paris"))) << previewOf (*question);

    // UTF-8 cannot read it: named so, and not offered.
    juce::StringArray unreadable;

    // Entries are counted by index but switched on and off by id, hence the step through
    // getItemId.
    for (int i = 0; i < choice->getNumItems(); ++i)
        if (! choice->isItemEnabled (choice->getItemId (i)))
            unreadable.add (choice->getItemText (i));

    EXPECT_TRUE (unreadable.contains ("UTF-8: not this file's")) << unreadable.joinIntoString ("|");

    // Another encoding, and the lines follow it; Cancel leaves the song as it was.
    EXPECT_EQ (choose (*question, "Central European (Windows-1250)"), "Central European (Windows-1250)");
    // The byte E0 is "à" in Windows-1252 and "ŕ" in Windows-1250, while E9 is "é" in both. The one
    // changed letter before "Paris" therefore shows that the preview was decoded again.
    EXPECT_TRUE (previewOf (*question).contains (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xc5\x95 Paris"))) << previewOf (*question);
    juce::Component::SafePointer<juce::Component> closing (question);
    ASSERT_TRUE (click (*question, "Cancel"));
    ASSERT_TRUE (waitUntilClosed (closing));
    ASSERT_TRUE (deliverPendingMessages());
    expectPreviousSongUnchanged();

    // Loaded in the one chosen.
    question = questionAsked();
    ASSERT_NE (question, nullptr);
    choose (*question, "Central European (Windows-1250)");
    closing = question;
    ASSERT_TRUE (click (*question, "Load"));
    ASSERT_TRUE (waitUntilClosed (closing));
    ASSERT_TRUE (deliverPendingMessages());
    // The same letter as in the preview, now in the song: what is loaded is the encoding chosen
    // and not the one guessed.
    EXPECT_TRUE (processor.settings.read().rawLyricText.contains (juce::String::fromUTF8 ("\xc5\x95 Paris"))) << processor.settings.read().rawLyricText;

    // Return loads it in the one guessed.
    question = questionAsked();
    ASSERT_NE (question, nullptr);
    closing = question;
    // Sent straight to the window, since no real key press arrives in a test. Called through
    // Component, it still reaches the window's own handler, as keyPressed is virtual.
    EXPECT_TRUE (static_cast<juce::Component*> (question)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (waitUntilClosed (closing));
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (processor.settings.read().rawLyricText, asWritten);
}

// Each case is loaded, asked about, converted and compared by time and words. Times are kept to
// hundredths by rounding, so 5.125 becomes 5.13 and 9.996 becomes 10.0. An offset of +700 takes
// 5.0 to 4.3. A line with two stamps turns into two lines, so the chorus at 20.0 comes again at
// 90.0, after the bridge at 25.0.
TEST_F (LrcFiles, AFileTimedInOtherFormsIsConvertedOnTheSingersWord)
{
    struct Case
    {
        const char* name;
        juce::File file;
        const char* found;
        std::vector<ExpectedLine> lines;
    };

    // The files are all written while this list is built, before the first is loaded, so each
    // needs a name of its own.
    const Case cases[] = {
        { "stamps without hundredths", write ("plain.lrc", bytes ("[ti:Plain]\n[00:05]One\n[00:09]Two\n")), "2 lines are timed in a form Tamberlin does not read (stamps without hundredths).", { { 5.0, "One" }, { 9.0, "Two" } } },
        { "milliseconds, CR LF", write ("millis.lrc", bytes ("[00:05.125]One\r\n[00:09.996]Two\r\n")), "(stamps with milliseconds)", { { 5.13, "One" }, { 10.0, "Two" } } },
        { "one digit of minutes and tenths", write ("short.lrc", bytes ("[0:05.5]One\n[1:02.3]Two")), "(stamps with one digit of minutes, stamps with tenths)", { { 5.5, "One" }, { 62.3, "Two" } } },
        { "several stamps on one line", write ("chorus.lrc", bytes ("[00:10.00]Verse\n[00:20.00][01:30.00]And you\n[00:25.00]Bridge")), "1 line is timed in a form Tamberlin does not read (several stamps on one line).", { { 10.0, "Verse" }, { 20.0, "And you" }, { 25.0, "Bridge" }, { 90.0, "And you" } } },
        { "word stamps", write ("words.lrc", bytes ("[00:12.40]<00:12.40>Sing <00:12.90>it <00:13.30>loud")), "(word stamps)", { { 12.4, "Sing it loud" } } },
        { "an offset", write ("offset.lrc", bytes ("[offset:+700]\n[00:05.00]One")), "moves every line 0.7 s sooner", { { 4.3, "One" } } },
        { "a line stamp after the words", write ("adlib.lrc", bytes ("[01:45.15]Let it be[02:01.40]ADLIB")), "(line stamps after the words)", { { 105.15, "Let it be" }, { 121.4, "ADLIB" } } },
        // A karaoke file of a script written without blanks, a stamp before every character: its
        // lines are longer than any word with the stamps, shorter without them.
        { "a stamp before every character", juce::File (TAMBERLIN_SOURCE_DIR).getChildFile ("tests/fixtures/karaoke/per-character.lrc"), "(word stamps)", { { 18.76, "\xe3\x81\x95\xe3\x81\x82\xe3\x80\x81\xe3\x81\x8d\xe3\x82\x87\xe3\x81\x86\xe3\x82\x82\xe3\x81\x86\xe3\x81\x9f\xe3\x81\x8a\xe3\x81\x86\xe3\x80\x81\xe3\x81\x82\xe3\x81\x97\xe3\x81\x9f\xe3\x81\xb8\xe3\x81\xa4\xe3\x81\xa5\xe3\x81\x8f\xe3\x81\x93\xe3\x81\xae\xe3\x81\xbf\xe3\x81\xa1\xe3\x82\x92\xe3\x81\x82\xe3\x82\x8b\xe3\x81\x84\xe3\x81\xa6" }, { 26.4, "\xe3\x81\x8b\xe3\x81\x9c\xe3\x81\x8c\xe3\x81\xb5\xe3\x81\x84\xe3\x81\x9f\xe3\x82\x89\xe3\x80\x81\xe3\x81\xa6\xe3\x82\x92\xe3\x81\xae\xe3\x81\xb0\xe3\x81\x97\xe3\x81\xa6\xe3\x80\x81\xe3\x81\x9d\xe3\x82\x89\xe3\x81\xae\xe3\x81\x84\xe3\x82\x8d\xe3\x82\x92\xe3\x81\x8a\xe3\x81\xbc\xe3\x81\x88\xe3\x81\xa6\xe3\x81\x84\xe3\x82\x88\xe3\x81\x86" }, { 34.1, "\xe3\x82\x86\xe3\x81\x86\xe3\x82\x84\xe3\x81\x91\xe3\x81\xae\xe3\x81\xbe\xe3\x81\xa1\xe3\x81\xa7\xe3\x80\x81\xe3\x81\x8d\xe3\x81\xbf\xe3\x81\xae\xe3\x81\xaa\xe3\x81\xbe\xe3\x81\x88\xe3\x82\x92\xe3\x81\x9d\xe3\x81\xa3\xe3\x81\xa8\xe3\x82\x88\xe3\x82\x93\xe3\x81\xa7\xe3\x81\xbf\xe3\x82\x8b" } } },
        // Chinese in GBK with the chorus written once: both steps, decoding and converting.
        { "GBK with several stamps on one line", encodingFixture ("gbk.lrc"), "2 lines are timed", { { 3.0, "\xe6\x98\xa5\xe5\xa4\xa9\xe5\x86\x99\xe6\x9d\xa5\xe4\xb8\x80\xe5\xb0\x81\xe4\xbf\xa1" }, { 7.5, "\xe8\xaf\xb4\xe8\x8a\xb1\xe5\xbc\x80\xe5\x9c\xa8\xe5\xb1\xb1\xe9\x82\xa3\xe8\xbe\xb9" }, { 12.0, "\xe6\x88\x91\xe6\x8a\x8a\xe4\xbf\xa1\xe6\x94\xbe\xe5\x9c\xa8\xe5\xbf\x83\xe9\x87\x8c" }, { 16.5, "\xe4\xb8\x80\xe8\xb7\xaf\xe8\xb5\xb0\xe5\x88\xb0\xe4\xbd\xa0\xe8\xba\xab\xe8\xbe\xb9" }, { 21.0, "\xe4\xbf\xa1\xe7\x9a\x84\xe6\x9c\x80\xe5\x90\x8e\xe4\xb8\x80\xe5\x8f\xa5\xe8\xaf\x9d" }, { 25.5, "\xe5\x86\x99\xe7\x9d\x80\xe7\xad\x89\xe4\xbd\xa0\xe5\x9b\x9e\xe5\xae\xb6" }, { 30.0, "\xe6\x88\x91\xe6\x8a\x8a\xe4\xbf\xa1\xe6\x94\xbe\xe5\x9c\xa8\xe5\xbf\x83\xe9\x87\x8c" }, { 34.5, "\xe4\xb8\x80\xe8\xb7\xaf\xe8\xb5\xb0\xe5\x88\xb0\xe4\xbd\xa0\xe8\xba\xab\xe8\xbe\xb9" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.settings.setLyricText ("[ti:Previous]\n[00:01.00]old");
        panel().lrcFileActions.load (c.file);
        // The result is left unchecked because just some of the cases are in a legacy encoding.
        // Where the question does come up it is answered first, as the one about conversion
        // follows it.
        loadInTheEncodingGuessed();

        auto* question = waitForAlert();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Convert LRC File");
        EXPECT_TRUE (question->getDescription().contains (c.found)) << question->getDescription();
        EXPECT_EQ (processor.settings.read().rawLyricText, "[ti:Previous]\n[00:01.00]old") << "nothing changes before the answer";

        juce::Component::SafePointer<juce::Component> closing (question);
        ASSERT_TRUE (click (*question, "Convert"));
        ASSERT_TRUE (waitUntilClosed (closing));
        ASSERT_TRUE (deliverPendingMessages());

        const auto settings = processor.settings.read();
        expectLines (*settings.parsedLyrics, c.lines);
        // Line ends are made alike on both sides, so the comparison is about the words and stamps
        // alone and the text box may hold its line ends in its own way.
        EXPECT_EQ (panel().lyricsEditor.getText().replace ("\r\n", "\n"), settings.rawLyricText.replace ("\r\n", "\n"));
        // A converted text has to be in the plug-in's own form. If it were not, saving and loading
        // it would bring the same question up again.
        EXPECT_FALSE (LrcConversion::isNeeded (settings.rawLyricText));
    }
}

TEST_F (LrcFiles, AFileTooLargeConvertedCanOnlyBeTakenAsItIs)
{
    // One line of many stamps, each of which would copy its long words.
    juce::String text;

    for (int i = 0; i < 2000; ++i)
        text << "[00:" << juce::String (i % 60).paddedLeft ('0', 2) << "] ";

    // The file has 2,000 stamps of 8 characters with their blanks and 900 characters of words,
    // 16,900 in all, far below the 262,144 a file may have. Converted, 2,000 copies of the words
    // alone would make 1.8 million, so "Convert" is not offered.
    text << juce::String::repeatedString ("la ", 300);
    panel().lrcFileActions.load (write ("many-stamps.lrc", bytes (text.toRawUTF8())));

    auto* question = waitForAlert();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Convert LRC File");
    EXPECT_TRUE (question->getDescription().contains (LrcFileMessages::tooLargeToConvert())) << question->getDescription();

    juce::StringArray buttons;

    for (auto* child : question->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button->getButtonText());

    EXPECT_EQ (buttons.joinIntoString ("|"), "Load As It Is|Cancel");
    juce::Component::SafePointer<juce::Component> closing (question);
    ASSERT_TRUE (click (*question, "Load As It Is"));
    ASSERT_TRUE (waitUntilClosed (closing));
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (processor.settings.read().rawLyricText, text);
}

TEST_F (LrcFiles, AConvertQuestionAnsweredLoadAsItIsOrCancel)
{
    const auto file = write ("stamp.lrc", bytes ("[ti:As Written]\r\n[00:05]One\r\n[00:06.500][00:07]Two"));

    // "Cancel" comes first, with the song from SetUp still in place, and "Load As It Is" second.
    // The checks after the loop look at what the second answer loaded.
    for (const auto* answer : { "Cancel", "Load As It Is" })
    {
        SCOPED_TRACE (answer);
        panel().lrcFileActions.load (file);
        auto* question = waitForAlert();
        ASSERT_NE (question, nullptr);
        juce::Component::SafePointer<juce::Component> closing (question);
        ASSERT_TRUE (click (*question, answer));
        ASSERT_TRUE (waitUntilClosed (closing));
        ASSERT_TRUE (deliverPendingMessages());
    }

    EXPECT_EQ (processor.settings.read().rawLyricText, "[ti:As Written]\r\n[00:05]One\r\n[00:06.500][00:07]Two") << "the file's text, exactly";
    EXPECT_EQ (processor.settings.read().editableTitle, "As Written");
    // No stamp in this file is in the form the parser reads: two lack hundredths and one has
    // milliseconds. Taken as it is, the file gives a title and text but no timed lines.
    EXPECT_TRUE (processor.settings.read().parsedLyrics->lines.empty());

    // Return answers "Convert".
    panel().lrcFileActions.load (file);
    auto* question = waitForAlert();
    ASSERT_NE (question, nullptr);
    juce::Component::SafePointer<juce::Component> closing (question);
    EXPECT_TRUE (static_cast<juce::Component*> (question)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (waitUntilClosed (closing));
    ASSERT_TRUE (deliverPendingMessages());
    // The line with two stamps becomes two, each with the words, and 06.500 is shortened to 06.50.
    // The line added takes CR LF as the rest of the file has it, and the title tag stays as it
    // was.
    EXPECT_EQ (processor.settings.read().rawLyricText, "[ti:As Written]\r\n[00:05.00]One\r\n[00:06.50]Two\r\n[00:07.00]Two");
}

// The offset moves each stamp two seconds sooner. 1.00 would become -1.00, which no stamp can say,
// so its words stay as a line without time; 3 becomes 1.00. The tag itself is gone from the
// result, as a player that honours it would otherwise shift the lines twice.
TEST_F (LrcFiles, AStampThatCannotBeConvertedIsNamedAndItsWordsKept)
{
    panel().lrcFileActions.load (write ("late.lrc", bytes ("[offset:+2000]\n[00:01.00]Count in\n[00:03]First")));

    auto* question = waitForAlert();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (question->getDescription().contains ("1 stamp falls before the start of the song or after 99:59.99")) << question->getDescription();
    juce::Component::SafePointer<juce::Component> closing (question);
    ASSERT_TRUE (click (*question, "Convert"));
    ASSERT_TRUE (waitUntilClosed (closing));
    ASSERT_TRUE (deliverPendingMessages());

    EXPECT_EQ (processor.settings.read().rawLyricText, "Count in\n[00:01.00]First");
    expectLines (*processor.settings.read().parsedLyrics, { { 1.0, "First" } });
}

TEST_F (LrcFiles, AFileInAnEncodingThatCannotBeReadSaysWhichWasTriedAndChangesNothing)
{
    // "%" stands for the encoding the guess names, which must be of `family`.
    struct Case
    {
        juce::MemoryBlock content;
        juce::String said;
        juce::String family = {};
    };

    const Case cases[] = {
        // Bytes that read as nothing but symbols in every encoding that decodes them.
        { bytes ("[00:01.00]\x81\x98\xa4\xa6\xa7\xb1\xb6\n"), "it is neither UTF-8 nor UTF-16, and its encoding could not be recognised." },
        // A surrogate alone, encoded in UTF-8: no character.
        { bytes ("[ti:Lantern Road]\n[00:01.00]a \xed\xa0\xbc b\n"), "it looks like UTF-8 text, but does not decode as UTF-8." },
        // Shift_JIS with stray bytes, which read as nothing else.
        { bytes ("[00:01.00]\x89\xc4\x82\xcc\x8f\x49\x82\xed\x82\xe8\x82\xc9\x8c\x4e\x82\xc6\x8c\xa9\x82\xbd\x8b\xf3\x82\xcc\x90\x46\x82\xf0"
                 "\x8a\x6f\x82\xa6\x82\xc4\x82\xa2\x82\xe9\n\xa0\xff\n"),
          "it looks like % text, but does not decode as %.", "Japanese" },
        // Marked UTF-8 with a character beyond Unicode's last, which iconv lets through: the
        // text would be lost from the project the next time it is saved.
        { bytes ("\xef\xbb\xbf[ti:Lantern Road]\n[00:01.00]\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf6\xa4\x9e\x93\n"), "it looks like UTF-8 text, but does not decode as UTF-8." },
    };

    for (const auto& [content, pattern, family] : cases)
    {
        SCOPED_TRACE (pattern);
        const auto file = write ("legacy.lrc", content);
        panel().lrcFileActions.load (file);

        auto* alert = waitForAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Load LRC File");

        const auto description = alert->getDescription();
        // Cuts the encoding's name out of the warning, from between "it looks like " and " text".
        // If that were SHIFT_JIS, the pattern would read "it looks like SHIFT_JIS text, but does
        // not decode as SHIFT_JIS.", so both places have to give the same name.
        const auto named = description.fromFirstOccurrenceOf ("it looks like ", false, false).upToFirstOccurrenceOf (" text", false, false);
        const auto said = family.isEmpty() ? pattern : pattern.replace ("%", named);

        // The name was taken from the warning, so finding it there again proves little. Its family
        // is what ties the guess to the bytes of the case. The other cases have no "%" in their
        // pattern and leave the family empty.
        if (family.isNotEmpty())
        {
            EXPECT_TRUE (EncodingNames::describe (named).startsWith (family)) << named;
        }

        EXPECT_TRUE (description.contains ("Couldn't read \"" + file.getFullPathName() + "\": " + said)) << description;
        expectPreviousSongUnchanged();
        closeDialogs();
    }
}

TEST_F (LrcFiles, AFileInThePluginsOwnFormLoadsWithoutAQuestionAndSavesBackByteForByte)
{
    // Odd but valid forms that must not bring up the question: an offset of zero, an empty line,
    // blanks before a stamp, and 75 seconds without a minute.
    const auto content = bytes ("[ti:Own Form]\r\n[ar:Someone]\r\n[offset:0]\r\n\r\n[00:01.00]One\r\n  [00:75.00] Two \r\n[00:03.50]Gr\xc3\xbc\xc3\x9f\r\n");
    panel().lrcFileActions.load (write ("own.lrc", content));

    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (findOnDesktop<juce::AlertWindow>(), nullptr);
    // The lines come out by time, so the one at 75 seconds is last although it stands second in
    // the file. Its blank before the word is kept and the one after it is dropped.
    expectLines (*processor.settings.read().parsedLyrics, { { 1.0, "One" }, { 3.5, "Gr\xc3\xbc\xc3\x9f" }, { 75.0, " Two" } });

    const auto saved = folder.getChildFile ("saved.lrc");
    panel().lrcFileActions.save (saved);
    juce::MemoryBlock written;
    ASSERT_TRUE (saved.loadFileAsData (written));
    // The text already had CR LF, so a save adds nothing; the blanks the parser leaves out of the
    // line are still in the file, because what is saved is the text and not the parsed lines.
    EXPECT_EQ (written, content);
}

TEST_F (LrcFiles, LoadThroughTheWindowAndConvert)
{
    const auto file = write ("downloaded.lrc", bytes ("[ti:Downloaded]\n[00:02][00:08]Hey\n[00:05]Ho\n"));

    panel().loadLrcButton.triggerClick();
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    ASSERT_TRUE (click (*alert, "Load"));

    auto* browser = waitForBrowser();
    ASSERT_NE (browser, nullptr);
    browser->setRoot (folder);
    browser->setFileName (file.getFileName());
    ASSERT_TRUE (click (*dialogHolding (browser), "Open"));

    // Waits for the alert by name, since waitForAlert would take any alert that is open.
    ASSERT_TRUE (runMessageLoopUntil ([] {
        auto* question = findOnDesktop<juce::AlertWindow>();
        return question != nullptr && question->getName() == "Convert LRC File";
    }));
    ASSERT_TRUE (click (*findOnDesktop<juce::AlertWindow>(), "Convert"));

    EXPECT_TRUE (runMessageLoopUntil ([this] { return processor.settings.read().editableTitle == "Downloaded"; }));
    // The line sung at 2 and at 8 seconds is written out twice, with the one at 5 between them, so
    // the text now runs in the order it is sung.
    EXPECT_EQ (panel().lyricsEditor.getText(), "[ti:Downloaded]\n[00:02.00]Hey\n[00:05.00]Ho\n[00:08.00]Hey\n");
    expectLines (*processor.settings.read().parsedLyrics, { { 2.0, "Hey" }, { 5.0, "Ho" }, { 8.0, "Hey" } });
}
