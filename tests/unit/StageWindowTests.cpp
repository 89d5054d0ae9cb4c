/*
 * Tests the stage window at three levels: its view alone, fed settings snapshots and times and
 * read back through getters or a rendered picture; the window alone, opened through the
 * StageWindows singleton; and the window beside a processor and its editor, in StageFixture.
 * Clicks and key presses go through the JUCE peer where their path matters, and through menu items
 * or direct calls elsewhere. Work done by timers or messages is awaited with runMessageLoopUntil,
 * so a check placed straight after an action demands a synchronous effect. A stage window is found
 * by its processor's link and outlives the editor that opened it.
 */
#include "ChildSearch.h"
#include "ScopedSettingsFolder.h"
#include "StageWindows.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"
#include "X11Desktop.h"

#include <gtest/gtest.h>

#include <thread>

using tamberlin::test::runMessageLoopUntil;
using tamberlin::test::ScopedSettingsFolder;
using tamberlin::test::TestTransport;

namespace
{
// One stamp per second keeps the expected lines easy to work out: time 1.5 falls in "one", with
// "two" next, and from 2.0 on nothing follows. The title tag feeds the window title checks.
constexpr auto song = "[ti:Harbour Lights]\n[00:00.00]zero\n[00:01.00]one\n[00:02.00]two";

juce::Label& currentLabel (DisplayModeComponent& view) { return tamberlin::test::childOfType<juce::Label> (view, 0, 2); }

/** The processor's settings as the stage reads them, with a play-head time. */
SettingsStore::Snapshot settingsOf (const juce::String& lyrics)
{
    // The snapshot is used after this local store is gone, so it has to stand on its own. That
    // lets the view tests run without a processor.
    SettingsStore store;
    store.setLyricText (lyrics);
    return store.read();
}

/** The rows of a picture that hold pixels of the font colour, between `top` and `bottom`. */
juce::Range<int> inkRows (const juce::Image& image, int top, int bottom, const std::function<bool (juce::Colour)>& isInk)
{
    juce::Range<int> rows;

    // One inked pixel is enough for a row, so the scan of a row stops at the first one.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isInk (image.getPixelAt (x, y)))
            {
                // The first inked row replaces the empty range, because a union with the default 0
                // to 0 would stretch the result up to row 0. Gaps between inked rows count as
                // well: ink in rows 100 and 180 gives a length of 81.
                rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (juce::Range<int> (y, y + 1));
                break;
            }

    return rows;
}

/** The stage windows on the desktop. */
std::vector<StageWindow*> stageWindowsOnDesktop()
{
    // The desktop also holds editors and menus, and the cast passes over those. The pointers do
    // not own the windows and go stale once a window closes, so callers ask again instead of
    // keeping the list.
    std::vector<StageWindow*> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<StageWindow*> (desktop.getComponent (i)))
            found.push_back (window);

    return found;
}

/** Clicks `target` at `position` (its own coordinates) through its window, `clicks` times in
    quick succession, as a user's clicks reach it: to the component under the pointer, and to
    the components listening to it. */
void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys button, int clicks = 1)
{
    auto* peer = target.getPeer();

    if (peer == nullptr)
    {
        // Records a failure and returns, so the calling test goes on to its next check instead of
        // crashing on a null peer.
        ADD_FAILURE() << "the component is not on the desktop";
        return;
    }

    // The peer takes positions relative to its own top-level component, not to the child being
    // clicked.
    const auto inPeer = peer->getComponent().getLocalPoint (&target, position);
    const auto start = juce::Time::currentTimeMillis();

    for (int i = 0; i < clicks; ++i)
    {
        // A click is a press with the button held and a release with no modifiers 10 ms later.
        // Clicks start 60 ms apart, so two of them carry the times 0, 10, 60 and 70 ms, close
        // enough for JUCE to see a double-click. The times are stamped on the events, not waited
        // for.
        for (const auto& [mods, offset] : { std::pair { button, 0 }, std::pair { juce::ModifierKeys(), 10 } })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, start + i * 60 + offset);
    }
}

/** Whether a menu with the stage window's items is on the desktop. */
bool stageMenuIsOpen()
{
    // An open menu is a desktop window with its items as direct children, so one level of children
    // is searched. Matching the accessibility title avoids naming JUCE's private menu classes, and
    // a menu without this item does not count.
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        for (auto* item : desktop.getComponent (i)->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == "Stage Window")
                return true;

    return false;
}

/** Closes every menu, and waits until their windows are gone. */
void closeMenus()
{
    // The call returns whether there were menus to dismiss, so the wait below repeats it until it
    // reports none.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (runMessageLoopUntil ([] { return ! juce::PopupMenu::dismissAllActiveMenus(); }));
}

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// Members are destroyed in reverse order, so the settings folder, declared first, is in place
// before the processor is built and outlasts it. The play head refers to the processor and so
// comes after it.
struct StageFixture : ::testing::Test
{
    ScopedSettingsFolder settingsFolder;
    TamberlinAudioProcessor processor;
    TestTransport playHead { processor };
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor.settings.setLyricText (song);
        openEditor();
    }

    void TearDown() override
    {
        // Menus go first, while the editor that opened them still exists, then the editor. The
        // stage window would survive that, so it is closed last through the singleton, which is
        // looked up without creating it for tests that opened no window.
        closeMenus();
        editor.reset();

        if (auto* windows = StageWindows::getInstanceWithoutCreating())
            windows->close (*processor.getLink());
    }

    void openEditor()
    {
        // Assignment builds the new editor before it deletes one still held, so a test that
        // reopens the plug-in window resets the pointer first.
        editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (20, 20);
        // Being on the desktop gives the editor a peer, which the simulated clicks and key presses
        // need.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    // Null means either that the singleton was not created yet or that this processor has no
    // window. Tests treat both as closed.
    StageWindow* findStage() const
    {
        auto* windows = StageWindows::getInstanceWithoutCreating();
        return windows != nullptr ? windows->find (*processor.getLink()) : nullptr;
    }

    // Throws because the ASSERT macros cannot be used in a function that returns a value;
    // GoogleTest reports the exception as a failure of the test. The reference is good until the
    // window closes, so tests call this again after reopening it.
    StageWindow& stage()
    {
        auto* window = findStage();

        if (window == nullptr)
            throw std::runtime_error ("the stage window is not open");

        return *window;
    }

    /** Lets the stage window's timer refresh it until it shows `current` and `next`. */
    bool waitUntilStageShows (const juce::String& current, const juce::String& next)
    {
        return runMessageLoopUntil ([&] {
            // Looked up afresh on each poll, so a window that closes meanwhile counts as not
            // showing the lines and is not read through a stale pointer.
            auto* window = findStage();
            return window != nullptr && window->getView().getCurrentLine() == current && window->getView().getNextLine() == next;
        });
    }
};
} // namespace

TEST (StageWindow, NamesTheSongInItsTitle)
{
    // A title that is empty or blank leaves the bare name with no separator, and outer spaces are
    // trimmed from a real one.
    EXPECT_EQ (StageWindow::titleFor (""), "Tamberlin");
    EXPECT_EQ (StageWindow::titleFor ("   "), "Tamberlin");
    EXPECT_EQ (StageWindow::titleFor (" Harbour Lights "), "Harbour Lights - Tamberlin");
    // Text outside ASCII must pass through unchanged. In the expected string the space after the
    // last escape also ends it, since a hex digit there would be read as part of the escape.
    EXPECT_EQ (StageWindow::titleFor (juce::String::fromUTF8 ("\xd7\xa9\xd7\x99\xd7\xa8")), juce::String::fromUTF8 ("\xd7\xa9\xd7\x99\xd7\xa8 - Tamberlin"));
}

TEST (StageView, ShowsTheLinesAtTheTimeItIsGivenAndTheFirstLineWithoutOne)
{
    const auto settings = settingsOf (song);
    StageView view;
    view.setSize (1920, 1080);

    struct Case
    {
        const char* name;
        std::optional<double> time;
        const char* current;
        const char* next;
    };

    // One view serves the whole table, so each row also checks that nothing of the row before it
    // stays on show.
    const Case cases[] = {
        { "within the second line", 1.5, "one", "two" },
        { "after the last line", 2.5, "two", "" },
        { "at the start", 0.0, "zero", "one" },
        { "no time: the first line", {}, "zero", "one" },
    };

    for (const auto& c : cases)
    {
        view.show (settings, c.time);
        EXPECT_EQ (view.getCurrentLine(), c.current) << c.name;
        EXPECT_EQ (view.getNextLine(), c.next) << c.name;
    }

    // Lyrics without stamps give an empty current line, not the raw text, even when a time is
    // given.
    view.show (settingsOf ("no stamped line"), 1.0);
    EXPECT_EQ (view.getCurrentLine(), "") << "lyrics without a time";
}

TEST (StageView, DrawsTheLinesCentredInThePluginsColours)
{
    // Strong yellow on dark blue keeps text and background far apart in the red and green
    // channels, so simple thresholds can tell them apart.
    SettingsStore store;
    store.setLyricText (song);
    store.set (&StateCodec::Settings::fontColour, juce::Colour (0xffffee00));
    store.set (&StateCodec::Settings::displayBackgroundColour, juce::Colour (0xff102030));

    StageView view;
    view.setSize (1920, 1080);
    view.show (store.read(), 1.5);
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);

    const auto background = juce::Colour (0xff102030);
    // Adds up the channel differences, which lets small rounding in the drawing pass: a pixel of
    // (18, 34, 50) against (16, 32, 48) differs by 6.
    const auto isBackground = [&] (juce::Colour c) { return std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) + std::abs (c.getBlue() - background.getBlue()) < 12; };
    // The next line is drawn dimmer, so its pixels lie between the font colour and the background.
    const auto isText = [] (juce::Colour c) { return c.getRed() > 120 && c.getGreen() > 110 && c.getBlue() < 90; };

    for (const auto corner : { juce::Point<int> (2, 2), juce::Point<int> (1917, 2), juce::Point<int> (2, 1077), juce::Point<int> (1917, 1077) })
        EXPECT_TRUE (isBackground (image.getPixelAt (corner.x, corner.y))) << corner.toString();

    // The current line in the upper part, the next in the band below, each centred.
    const auto split = 1080 * 7 / 10;

    // The split is at row 756, so the current line is looked for in rows 0 to 755 and the next
    // line in rows 756 to 1079.
    for (const auto& [name, top, bottom] : { std::tuple { "current", 0, split }, std::tuple { "next", split, 1080 } })
    {
        // Starting left at the width and right at -1 lets the first text pixel set both. With no
        // text the count stays 0, and the ASSERT below ends the test before a centre is worked out
        // from these values. Ink from 700 to 1220 has its centre at 960.
        int left = image.getWidth(), right = -1, textPixels = 0;

        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isText (image.getPixelAt (x, y)))
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    ++textPixels;
                }

        ASSERT_GT (textPixels, 200) << name << " line drawn in the font colour";
        EXPECT_NEAR ((left + right) / 2.0, 960.0, 24.0) << name << " line centred";
    }
}

TEST (StageView, DrawsTheCurrentLineAsLargeAsTheWindowAllowsWrappedWhole)
{
    const juce::String latin ("Under the lantern light we wait for the last train home tonight");
    const auto arabic = juce::String::fromUTF8 ("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb7\xd8\xb1\xd9\x8a\xd9\x82 "
                                                "\xd8\xa7\xd9\x84\xd8\xb7\xd9\x88\xd9\x8a\xd9\x84");
    // The settings keep their default colours here, so this relies on the text being brighter than
    // half and the background darker.
    const auto isInk = [] (juce::Colour c) { return c.getBrightness() > 0.5f; };

    for (const auto& [name, line] : { std::pair { "Latin", latin }, std::pair { "Arabic, shaped", arabic } })
    {
        SCOPED_TRACE (name);
        const auto settings = settingsOf ("[00:00.00]" + line + "\n[00:10.00]next");
        // Reset for each text, so growth is compared across the three sizes of one line and not
        // between the two scripts.
        float previousHeight = 0.0f;
        int previousInk = 0;

        for (const auto size : { juce::Point<int> (640, 360), juce::Point<int> (1280, 720), juce::Point<int> (1920, 1080) })
        {
            // A new view for each size, so the fitted height cannot be carried over from the
            // smaller window.
            StageView view;
            view.setSize (size.x, size.y);
            view.show (settings, 1.0);
            const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);

            EXPECT_GT (view.getCurrentLineHeight(), previousHeight) << "grows with the window, at " << size.toString();
            EXPECT_GT (view.getCurrentLineHeight(), (float) size.y * 0.1f) << "larger than the plug-in window's display draws it";
            EXPECT_LT (view.getNextLineHeight(), view.getCurrentLineHeight());

            // Wrapped whole: laid out again at the size fitted, no row is cut short.
            TextLine fitted;
            // Repeats the layout with the view's full width and the top seven tenths of its
            // height, which is 252 rows at 360. Font name, weight and area have to match what the
            // view uses, or this would measure a different layout.
            fitted.layOut (line, juce::Font (juce::Font::getDefaultSansSerifFontName(), view.getCurrentLineHeight(), juce::Font::bold),
                           view.getLocalBounds().withHeight (size.y * 7 / 10));
            EXPECT_FALSE (fitted.isCutShort());

            // Stops at the split so that ink of the next line does not add to the height. The
            // range covers the wrapped rows together with the spacing between them.
            const auto rows = inkRows (image, 0, size.y * 7 / 10, isInk);
            EXPECT_GT (rows.getLength(), previousInk) << "its ink is taller in the picture, at " << size.toString();
            previousHeight = view.getCurrentLineHeight();
            previousInk = rows.getLength();
        }
    }

    // A word too long for one row at any size is not cut short either, in its window.
    const auto fitted = StageView::fittingHeight ("Supercalifragilisticexpialidocious", juce::Font (20.0f), { 0, 0, 400, 300 }, 300.0f);
    // A single word has no space to wrap at, so here the width of the area, 400, has to limit the
    // height as well.
    EXPECT_LT (juce::Font (fitted).getStringWidthFloat ("Supercalifragilisticexpialidocious"), 400.0f);
}

TEST (StageView, CountsInBeforeALineAfterAGapInItsPicture)
{
    const auto settings = settingsOf ("[00:01.00]before the break\n[00:20.00]after the break");
    StageView view;
    view.setSize (1280, 720);

    // The dots sit between the current line and the next, in the band above the next line (a
    // tenth of the height below the current line): counted as the most blobs of the font colour
    // along any row there.
    const auto dotsInPicture = [&] {
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
        auto most = 0;

        // Integer division makes this rows 478 to 542 of 720. The band must stay clear of both
        // lines of text, because letters in it would be counted as blobs too.
        for (int y = 720 * 665 / 1000; y < 720 * 755 / 1000; ++y)
        {
            auto blobs = 0;
            auto inBlob = false;

            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto ink = image.getPixelAt (x, y).getBrightness() > 0.5f;
                // A blob starts where ink follows a pixel without ink, so a run of 20 bright
                // pixels counts once.
                blobs += ink && ! inBlob ? 1 : 0;
                inBlob = ink;
            }

            most = std::max (most, blobs);
        }

        return most;
    };

    // The dots are the seconds left until the line at 20, rounded up: 20 - 17.2 = 2.8 gives 3, 20
    // - 18.1 = 1.9 gives 2, and 0.5 gives 1. At 10.0 the line is still too far off for dots, and
    // at 20.0 it has begun.
    const std::pair<double, int> points[] = { { 10.0, 0 }, { 17.2, 3 }, { 18.1, 2 }, { 19.5, 1 }, { 20.0, 0 } };

    for (const auto& [time, dots] : points)
    {
        view.show (settings, time);
        EXPECT_EQ (view.getCountInDots(), dots) << "at " << time << " s";
        EXPECT_EQ (dotsInPicture(), dots) << "at " << time << " s";
    }
}

TEST (StageView, ATickThatChangesNothingLaysNothingOutAndPaintsNothing)
{
    const auto settings = settingsOf ("[00:01.00]before the break\n[00:20.00]after the break");
    StageView view;
    view.setSize (1280, 720);
    view.show (settings, 17.5);
    (void) view.createComponentSnapshot (view.getLocalBounds());
    // The counts are taken after a first show and a picture, so work put off until painting is
    // already in them.
    const auto layouts = view.countLayouts();
    const auto repaints = view.countRepaintsAsked();

    // Within a second of the count-in nothing on screen changes.
    view.show (settings, 17.6);
    view.show (settings, 17.9);
    (void) view.createComponentSnapshot (view.getLocalBounds());
    EXPECT_EQ (view.countLayouts(), layouts);
    EXPECT_EQ (view.countRepaintsAsked(), repaints);

    // With 17.9 there are 2.1 seconds left, still three dots. With 18.2 there are 1.8 left, so one
    // dot goes out and exactly one repaint is due.
    view.show (settings, 18.2);
    EXPECT_EQ (view.countRepaintsAsked(), repaints + 1) << "a dot going out is drawn";
    (void) view.createComponentSnapshot (view.getLocalBounds());
    EXPECT_EQ (view.countLayouts(), layouts) << "without laying any text out";
}

TEST_F (StageFixture, TheMenuOffersTheStageWindowAndFullScreenWithTheShortcut)
{
    const auto menu = editor->makeStageMenu();
    // The iterator walks the items of the menu it was given, so the menu is kept in a variable
    // that outlives it.
    juce::PopupMenu::MenuItemIterator items (menu);

    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Stage Window");
    EXPECT_EQ (items.getItem().itemID, TamberlinAudioProcessorEditor::stageWindowItem);
    EXPECT_FALSE (items.getItem().isTicked);
    // Compared with the key itself because the description differs between platforms. The next
    // check keeps two empty strings from passing as a match.
    EXPECT_EQ (items.getItem().shortcutKeyDescription, StageWindow::toggleKey().getTextDescriptionWithIcons());
    EXPECT_FALSE (items.getItem().shortcutKeyDescription.isEmpty());

    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Full Screen");
    EXPECT_EQ (items.getItem().itemID, TamberlinAudioProcessorEditor::fullScreenItem);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Keep in Front");
    EXPECT_EQ (items.getItem().itemID, TamberlinAudioProcessorEditor::keepInFrontItem);
    EXPECT_FALSE (items.getItem().isTicked) << "not at first";

    // One screen: nothing to choose; then sharing with phones and tablets.
    ASSERT_TRUE (items.next());
    EXPECT_TRUE (items.getItem().isSeparator);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Stage on a Phone or Tablet...");
    EXPECT_EQ (items.getItem().itemID, TamberlinAudioProcessorEditor::shareStageItem);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Stop Sharing");
    EXPECT_EQ (items.getItem().itemID, TamberlinAudioProcessorEditor::stopSharingItem);
    EXPECT_FALSE (items.getItem().isEnabled) << "nothing shared yet";
    // The list has to end here, which holds on a desktop with one screen.
    EXPECT_FALSE (items.next());

    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    // Ticks are set when the menu is built, so a menu made before the window opened would not show
    // the change.
    const auto menuAfterOpening = editor->makeStageMenu();
    juce::PopupMenu::MenuItemIterator afterOpening (menuAfterOpening);
    ASSERT_TRUE (afterOpening.next());
    EXPECT_TRUE (afterOpening.getItem().isTicked);
}
TEST_F (StageFixture, ARightClickOnTheDisplayOrTheHeaderOpensTheMenuAndNowhereElse)
{
    auto& panel = editor->getEditModeComponent();
    auto& display = editor->getDisplayModeComponent();
    const auto header = panel.getHeaderArea().toFloat();
    // An empty header would make its centre a meaningless place to click, and the header rows of
    // the table would test nothing.
    ASSERT_FALSE (header.isEmpty());

    struct Case
    {
        const char* name;
        std::function<void()> clicks;
        bool opensMenu;
    };

    // A click goes to the component under the pointer, so the panel is hidden while the display is
    // clicked, and the display while the panel is.
    const auto showDisplay = [&] (bool shown) {
        display.setVisible (shown);
        panel.setVisible (! shown);
    };

    // Order matters: the rows from the left click on the header onwards rely on the panel that the
    // row before them left visible. The last row allows the text field a menu of its own, as
    // stageMenuIsOpen looks for the stage window's item.
    const Case cases[] = {
        { "right-click on the display", [&] { showDisplay (true); click (currentLabel (display), { 10.0f, 10.0f }, rightButton); }, true },
        { "left click on the display", [&] { showDisplay (true); click (currentLabel (display), { 10.0f, 10.0f }, leftButton); }, false },
        { "right-click on the header", [&] { showDisplay (false); click (panel, header.getCentre(), rightButton); }, true },
        { "left click on the header", [&] { click (panel, header.getCentre(), leftButton); }, false },
        { "right-click on the panel below the header", [&] { click (panel, { header.getCentreX(), header.getBottom() + 40.0f }, rightButton); }, false },
        { "right-click in the lyrics", [&] { click (panel.lyricsEditor, { 10.0f, 10.0f }, rightButton); }, false },
    };

    for (const auto& c : cases)
    {
        c.clicks();
        // Checked with no messages delivered in between, so the menu has to open during the click
        // itself. Closing it afterwards keeps it from counting for the next row.
        EXPECT_EQ (stageMenuIsOpen(), c.opensMenu) << c.name;
        closeMenus();
    }
}

TEST_F (StageFixture, TheShortcutOpensAndClosesItWhileTheLyricsHaveTheKeyboard)
{
    auto& lyrics = editor->getEditModeComponent().lyricsEditor;
    lyrics.grabKeyboardFocus();
    // Keyboard focus arrives from the window system some time after it is asked for, and the key
    // press below is a fair test only once the lyrics have it.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return lyrics.hasKeyboardFocus (false); }));

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto textBefore = lyrics.getText();

    // Sent to the peer, so the key reaches the focused lyrics first, as a real one would. They
    // have to let it through, and the text comparison at the end shows that they did not take it
    // as typing.
    EXPECT_TRUE (peer->handleKeyPress (StageWindow::toggleKey()));
    EXPECT_NE (findStage(), nullptr);
    EXPECT_EQ (stageWindowsOnDesktop().size(), 1u);

    // The stage window now has the keyboard: the same key closes it from there.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return stage().hasKeyboardFocus (true); }));
    EXPECT_TRUE (stage().getPeer()->handleKeyPress (StageWindow::toggleKey()));
    // Awaited, because the window is asked to close from inside its own key handling, where
    // deleting it at once would pull it away under the running call.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return findStage() == nullptr; }));
    EXPECT_TRUE (stageWindowsOnDesktop().empty());
    EXPECT_EQ (lyrics.getText(), textBefore);
}

TEST_F (StageFixture, OpensBesideThePluginWindowTitledWithTheSongAndFollowsTheTransport)
{
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    auto& window = stage();

    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isShowing());
    EXPECT_TRUE (window.isResizable());
    EXPECT_EQ (window.getName(), "Harbour Lights - Tamberlin");
    EXPECT_TRUE (juce::Desktop::getInstance().getDisplays().getTotalBounds (true).contains (window.getScreenBounds()));
    // Holds while the fixture's settings folder has no saved placement; with one, the window would
    // open there instead.
    EXPECT_EQ (window.getScreenBounds(), StageWindow::placeBeside (editor->getScreenBounds(), 960, 540)) << "where the singer has never put one";

    // The plug-in window is as it was: the edit panel, filling it.
    EXPECT_TRUE (editor->getEditModeComponent().isVisible());
    EXPECT_EQ (editor->getEditModeComponent().getBounds(), editor->getLocalBounds());

    playHead.set (true, 1.2);
    EXPECT_TRUE (waitUntilStageShows ("one", "two"));

    // 2.2 is past the last stamp, so "two" has nothing after it. The position must be followed
    // with the flag set to false as well.
    playHead.set (false, 2.2);
    EXPECT_TRUE (waitUntilStageShows ("two", ""));

    // The position is still 2.2, past the new song's one stamp at 2.00, so "later" is the current
    // line without moving the play head. The title is awaited separately from the lines.
    processor.settings.setLyricText ("[ti:Second Song]\n[00:02.00]later");
    EXPECT_TRUE (waitUntilStageShows ("later", ""));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return stage().getName() == "Second Song - Tamberlin"; }));
}

TEST_F (StageFixture, StaysOpenWhenThePluginWindowClosesAndGoesWithItsProcessor)
{
    juce::MemoryBlock savedBefore, savedWhileOpen;
    // The state saved before opening is compared byte for byte with the state saved while the
    // window is open, so a trace of the window in the project would show.
    processor.getStateInformation (savedBefore);

    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    ASSERT_EQ (stageWindowsOnDesktop().size(), 1u);

    processor.getStateInformation (savedWhileOpen);
    EXPECT_EQ (savedWhileOpen, savedBefore) << "the project knows nothing of the window";

    // The engineer closes the plug-in window: the singer's stays, and follows the transport.
    editor.reset();
    // Runs the message loop before counting, so a close that had merely been posted would have
    // taken effect by then.
    EXPECT_TRUE (tamberlin::test::runMessageLoopPastTimer (200));
    ASSERT_EQ (stageWindowsOnDesktop().size(), 1u);
    playHead.set (true, 1.5);
    EXPECT_TRUE (waitUntilStageShows ("one", "two"));

    // The plug-in window opens again with it ticked in its menu, and closes it from there.
    openEditor();
    // This editor did not open the window, so the tick has to come from looking it up by the
    // processor and not from anything the old editor held.
    const auto menu = editor->makeStageMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_TRUE (items.getItem().isTicked);
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    // Closing from the menu is expected to take effect at once, while closing with the window's
    // own button is awaited below.
    EXPECT_TRUE (stageWindowsOnDesktop().empty());

    // Its own close button closes it too.
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    stage().closeButtonPressed();
    EXPECT_TRUE (runMessageLoopUntil ([this] { return findStage() == nullptr; }));
    EXPECT_TRUE (editor->isShowing());
}

TEST (StageWindow, GoesWhenItsProcessorIsFreedOnAnyThread)
{
    ScopedSettingsFolder settingsFolder;

    for (const auto onAnotherThread : { false, true })
    {
        SCOPED_TRACE (onAnotherThread ? "freed on another thread" : "freed on the message thread");
        auto processor = std::make_unique<TamberlinAudioProcessor>();
        processor->settings.setLyricText (song);
        // Opened straight through the singleton, with no editor involved, so the processor's end
        // is the one thing that can close the window.
        auto& window = StageWindows::getInstance()->open (processor->getLink(), { 0, 0, 200, 200 }, false);
        ASSERT_TRUE (window.isShowing());

        if (onAnotherThread)
        {
            // The message thread is blocked in join until the processor is freed, so freeing it
            // must not wait for the message thread, or both would hang. The window then goes
            // later, when the loop below delivers messages.
            std::thread ([&processor] { processor.reset(); }).join();
        }
        else
        {
            processor.reset();
            EXPECT_TRUE (stageWindowsOnDesktop().empty()) << "gone with its processor, before any message is delivered";
        }

        EXPECT_TRUE (runMessageLoopUntil ([] { return stageWindowsOnDesktop().empty(); }));
    }
}

namespace
{
/** Made after the last stage window opened, as JUCE makes its own singletons when first asked:
    JUCE deletes it before anything made earlier as it shuts down. */
struct MadeLate : private juce::DeletedAtShutdown
{
    // The exit code carries the answer out of the child process: 0 if no stage window is left at
    // this point, 1 if one is. Exiting here ends the process before older objects are deleted. The
    // 2 at the end of the test body would mean that this destructor did not run.
    ~MadeLate() override { std::exit (stageWindowsOnDesktop().empty() ? 0 : 1); }
};
} // namespace

TEST (StageWindow, IsGoneBeforeJuceShutsDownWhateverJuceMadeAfterIt)
{
    // In this style the child starts the test program afresh and runs to the statement under test,
    // so it does not depend on a fork of a process whose other threads are not carried over.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // A host frees its last instance on the message thread, and JUCE shuts down: what JUCE made
    // after the stage window opened goes first, and the window must be gone by then.
    EXPECT_EXIT (
        {
            ScopedSettingsFolder settingsFolder;
            auto processor = std::make_unique<TamberlinAudioProcessor>();
            processor->settings.setLyricText (song);
            StageWindows::getInstance()->open (processor->getLink(), { 0, 0, 200, 200 }, false);
            new MadeLate();
            processor.reset();
            juce::DeletedAtShutdown::deleteAll();
            std::exit (2);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST (StageWindow, OpensBesideItsNeighbourOnTheSameScreen)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    ASSERT_GE (screen.getWidth(), 1024);
    ASSERT_GE (screen.getHeight(), 768);

    // Places are relative to the corner of the usable area, so the table also holds where a panel
    // or another screen moves that corner away from 0, 0.
    const auto at = [&screen] (int x, int y, int w, int h) { return juce::Rectangle<int> (screen.getX() + x, screen.getY() + y, w, h); };
    const auto fromRight = screen.getWidth(), fromBottom = screen.getHeight();

    struct Case
    {
        const char* name;
        juce::Rectangle<int> neighbour;
        juce::Rectangle<int> expected;
    };

    // The expected places leave a gap of 16 to the neighbour: a width of 200 puts the window at
    // 216, and a height of 300 puts it at 316. In the third row 600 pixels remain after the gap,
    // and the shape is kept: 600 * 540 / 960 = 337.5, rounded to 338.
    const Case cases[] = {
        { "room on the right", at (0, 0, 200, 200), at (216, 0, 960, 540) },
        { "room on the left", at (fromRight - 200, 0, 200, 200), at (fromRight - 200 - 16 - 960, 0, 960, 540) },
        { "less room on the right: smaller", at (0, 0, fromRight - 16 - 600, 300), at (fromRight - 600, 0, 600, 338) },
        { "room only below", at (0, 0, fromRight, 300), at (0, 316, 960, 540) },
        { "no room anywhere: in the screen's lower right", at (0, 0, fromRight, fromBottom), at (fromRight - 960, fromBottom - 540, 960, 540) },
    };

    for (const auto& c : cases)
    {
        const auto placed = StageWindow::placeBeside (c.neighbour, 960, 540);
        EXPECT_EQ (placed, c.expected) << c.name;
        EXPECT_TRUE (screen.contains (placed)) << c.name;
    }
}

TEST_F (StageFixture, GoesFullScreenAndBackByMenuKeyAndDoubleClick)
{
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    auto& window = stage();
    const auto normal = window.getBounds();
    // The total area, not the usable one, because full screen also covers the desktop's panels.
    const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (normal)->totalArea;
    // If the two were equal, the bounds checked after each step could not tell full screen from
    // normal.
    ASSERT_NE (normal, screen);

    struct Step
    {
        const char* name;
        std::function<void()> action;
        bool fullScreen;
    };

    // Each step starts from the state the one before it left, so their order is part of the test.
    // F11, the double-click and the menu item toggle, while Escape leaves full screen and does not
    // enter it.
    const Step steps[] = {
        { "F11", [&] { window.keyPressed (juce::KeyPress (juce::KeyPress::F11Key)); }, true },
        { "Escape", [&] { window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
        { "Escape again changes nothing", [&] { window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
        { "double-click on the lines", [&] { click (window.getView(), { 20.0f, 20.0f }, leftButton, 2); }, true },
        { "F11 again", [&] { window.keyPressed (juce::KeyPress (juce::KeyPress::F11Key)); }, false },
        { "the menu's Full Screen", [&] { editor->performMenuItem (TamberlinAudioProcessorEditor::fullScreenItem); }, true },
        { "the menu's Full Screen again", [&] { editor->performMenuItem (TamberlinAudioProcessorEditor::fullScreenItem); }, false },
    };

    for (const auto& step : steps)
    {
        step.action();
        // No messages are delivered first, so the state and the bounds both have to change within
        // the action. Coming back has to restore the exact bounds from before.
        EXPECT_EQ (window.isStageFullScreen(), step.fullScreen) << step.name;
        EXPECT_EQ (window.getBounds(), step.fullScreen ? screen : normal) << step.name;
    }
}

TEST (StageWindow, TwoInstancesHaveAWindowEachFollowingItsOwnLyrics)
{
    ScopedSettingsFolder settingsFolder;

    // The editor is declared last so that it is destroyed before the play head and the processor
    // it works on. Both instances share the settings folder above.
    struct Instance
    {
        TamberlinAudioProcessor processor;
        TestTransport playHead { processor };
        std::unique_ptr<TamberlinAudioProcessorEditor> editor;
    };

    Instance first, second;
    first.processor.settings.setLyricText ("[ti:First]\n[00:00.00]first song");
    second.processor.settings.setLyricText ("[ti:Second]\n[00:00.00]second song");

    for (auto* instance : { &first, &second })
    {
        instance->playHead.set (true, 0.5);
        instance->editor = std::make_unique<TamberlinAudioProcessorEditor> (instance->processor);
        instance->editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        instance->editor->setVisible (true);
        instance->editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    }

    EXPECT_EQ (stageWindowsOnDesktop().size(), 2u);

    for (auto [instance, title, line] : { std::tuple { &first, "First - Tamberlin", "first song" }, std::tuple { &second, "Second - Tamberlin", "second song" } })
    {
        auto* window = instance->editor->getStageWindow();
        ASSERT_NE (window, nullptr);
        // The title has to be right as soon as the window is open, while the line may take a tick
        // to appear and is awaited.
        EXPECT_EQ (window->getName(), title);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return window->getView().getCurrentLine() == line; })) << title;
    }

    // The windows belong to the singleton and not to the editors, so they are closed here while
    // both processors are still alive.
    for (auto* instance : { &first, &second })
        StageWindows::getInstance()->close (*instance->processor.getLink());
}

TEST_F (StageFixture, WhilePlayingTheStageWindowTicksWithItsOwnBlanksAndAsksTheXServerNothing)
{
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    auto& window = stage();
    // Counting starts once the window has its final source of ticks, so what opening it asks of
    // the X server stays out of the numbers below.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.ticksWithWindow(); }));

    // A second of playing, the lines changing, as the plug-in window's ticks run beside it.
    playHead.keepProcessing (true);
    const auto requests = X11Desktop::countScreenRequests();
    const auto ticks = window.countTicks();
    const auto editorTicks = editor->countTicks();

    for (const auto time : { 0.5, 1.5, 2.5 })
    {
        playHead.set (true, time);
        // At least 10 ticks are awaited at each of the three times, which is where the 30 expected
        // below comes from. The editor is not waited for, and its bound is lower.
        const auto before = window.countTicks();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return window.countTicks() >= before + 10; }));
    }

    playHead.keepProcessing (false);
    EXPECT_EQ (window.getView().getCurrentLine(), "two");
    EXPECT_GE (window.countTicks() - ticks, 30u);
    EXPECT_GE (editor->countTicks() - editorTicks, 20u) << "the plug-in window ticked beside it";
    EXPECT_EQ (X11Desktop::countScreenRequests(), requests) << "no screens asked for";
    // The C-style cast reaches the Timer base even where it is not publicly inherited, which a
    // static_cast would refuse.
    EXPECT_FALSE (((juce::Timer&) *StageWindows::getInstance()).isTimerRunning()) << "no timer of the windows' own runs";
}

TEST_F (StageFixture, OpensWhereTheSingerLastHadItOnThatScreenOrTheFirst)
{
    const auto file = StagePlacement::file();
    // The test saves and loads the placement file itself, so it first checks that the file lies
    // under the configured settings folder.
    EXPECT_TRUE (file.isAChildOf (juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))));
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (screen, nullptr);
    const auto chosen = juce::Rectangle<int> (300, 200, 800, 450) + screen->userArea.getPosition();

    // The singer drags it somewhere, step by step: the place is remembered a moment later, and
    // which screen it is on is asked of the X server once, not at every step.
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    const auto requestsBefore = X11Desktop::countScreenRequests();

    // Counts down so that the last step, 0, lands exactly on the chosen place: the drag starts 80
    // to the right and 40 below it. Delivering messages after each step lets the window handle
    // every move on its own.
    for (int step = 20; step >= 0; --step)
    {
        stage().setBounds (chosen.translated (step * 4, step * 2));
        tamberlin::test::deliverPendingMessages();
    }

    // Polls the saved file, not the window, and waits for the final bounds, so a save made halfway
    // through the drag does not end the wait.
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        const auto placement = StagePlacement::load();
        return placement.has_value() && placement->windowBounds == chosen;
    }));
    EXPECT_LE (X11Desktop::countScreenRequests() - requestsBefore, 1);

    // Dragged again on the same screens: their names are known, and nothing is asked.
    const auto requestsAfterFirstDrag = X11Desktop::countScreenRequests();
    // This comes after the count was taken, so screens() too has to answer without a counted
    // request for the comparison below to hold.
    const auto screensBefore = X11Desktop::screens();

    const auto moved = chosen.translated (40, 20);

    // Two drags, each awaited until it is saved. The second ends at the chosen place again, which
    // the reopening below expects.
    for (const auto& to : { moved, chosen })
    {
        for (int step = 20; step >= 0; --step)
        {
            stage().setBounds (to.translated (-step * 4, step * 2));
            tamberlin::test::deliverPendingMessages();
        }

        ASSERT_TRUE (runMessageLoopUntil ([&] {
            const auto placement = StagePlacement::load();
            return placement.has_value() && placement->windowBounds == to;
        }));
    }

    EXPECT_EQ (X11Desktop::countScreenRequests(), requestsAfterFirstDrag);

    const auto screensAfter = X11Desktop::screens();
    ASSERT_EQ (screensAfter.size(), screensBefore.size());

    for (size_t i = 0; i < screensAfter.size(); ++i)
        EXPECT_EQ (screensAfter[i].name, screensBefore[i].name);

    // The menu item toggles, so the first use closes the window and the second opens a new one,
    // which has to take its place from the saved file.
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    ASSERT_EQ (findStage(), nullptr);
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    EXPECT_EQ (stage().getBounds(), chosen) << "opened where it was left";
    EXPECT_FALSE (stage().isStageFullScreen());

    // Full screen is remembered too, and leaving it goes back to the window's own place.
    stage().setStageFullScreen (true);
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    // The window is closed by now, so the file has to carry the flag to the next one. The first
    // load guards the second against an empty placement.
    ASSERT_TRUE (runMessageLoopUntil ([] { return StagePlacement::load().has_value() && StagePlacement::load()->fullScreen; }));
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    EXPECT_TRUE (stage().isStageFullScreen());
    EXPECT_EQ (stage().getBounds(), screen->totalArea);
    stage().setStageFullScreen (false);
    // Works because the windowed bounds are kept beside the full-screen flag and are not
    // overwritten by the size of the screen.
    EXPECT_EQ (stage().getBounds(), chosen);

    // A screen that is gone: the first one, not off-screen.
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    // A window 200 to the right and 100 below the corner of a screen that is not there. It is
    // saved after the stage window has closed, so that the next one to open reads this placement.
    const StagePlacement gone { "Nowhere", { 5000, 0, 1920, 1080 }, { 5200, 100, 800, 450 }, false };
    ASSERT_TRUE (gone.save());
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    EXPECT_TRUE (screen->userArea.contains (stage().getBounds())) << stage().getBounds().toString();
    // The saved width is kept although the position had to move to another screen.
    EXPECT_EQ (stage().getBounds().getWidth(), 800);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // 800 is the width in both placements used above, so bounds written into the state as text
    // would show up here.
    EXPECT_FALSE (saved.toString().contains ("800")) << "nothing of it in the project";
}
