// The stage window on a machine with two monitors, and under a window manager: each test runs
// again in a process of its own on an X server of its own (OwnXServer), whose screens are
// XRandR outputs as a desktop's are.

#include "MessageLoop.h"
#include "OwnXServer.h"
#include "StageWindows.h"
#include "TamberlinAudioProcessorEditor.h"
#include "WindowStacking.h"

#include <gtest/gtest.h>

using tamberlin::test::OwnXServer;
using tamberlin::test::runMessageLoopUntil;

namespace
{
/** The stage window's settings file in a folder of the run's own. */
struct SettingsFolder
{
    // Points XDG_CONFIG_HOME at the folder for the whole process, so a test declares this before
    // its Instance: whatever that opens then loads and saves its placement here.
    SettingsFolder()
    {
        // juce::TemporaryFile picks an unused name but creates nothing, so the folder has to be
        // made before anything is saved in it.
        folder.getFile().createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    // The folder may hold settings files by now, so it goes with its contents; this body runs
    // before the TemporaryFile member is destroyed.
    ~SettingsFolder() { folder.getFile().deleteRecursively(); }

    juce::TemporaryFile folder;
};

/** Where a window's frame is in the stacking of the screen's windows, from the bottom. */
int stackingOf (juce::Component& window)
{
    // The window must be on the desktop, since its peer supplies the native handle looked up. A
    // larger result is nearer the front.
    return tamberlin::test::stackingOf ((unsigned long) window.getPeer()->getNativeHandle());
}

// A plug-in instance with its editor open as a desktop window. Its stage window is not a member:
// it is looked up in StageWindows by the processor's link.
struct Instance
{
    Instance()
    {
        processor.settings.setLyricText ("[ti:Two Screens]\n[00:00.00]one\n[00:05.00]two");
        editor.setTopLeftPosition (20, 20);
        // JUCE makes a temporary window override-redirect on X11, so a window manager neither
        // frames nor places the editor.
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
    }

    // Closes the stage window while the processor and its link still exist; the members are
    // destroyed after this body.
    ~Instance() { StageWindows::getInstance()->close (*processor.getLink()); }

    // Null while the stage window is closed. Closing and opening makes the lookup give another
    // window, so tests that reopen it call this each time instead of keeping the pointer.
    StageWindow* stage() { return StageWindows::getInstance()->find (*processor.getLink()); }

    TamberlinAudioProcessor processor;
    // Declared after the processor it is built on, so it is constructed after it and destroyed
    // before it.
    TamberlinAudioProcessorEditor editor { processor };
};
} // namespace

TEST (StageScreens, OpensAndGoesFullScreenOnTheScreenTheSingerChoseAndOpensThereAgain)
{
    // True in the process that started the test again elsewhere, which has nothing left to do;
    // false in the process on the new server, which runs the body. The last argument asks for a
    // window manager.
    if (OwnXServer::runCurrentTestOnAServerOfItsOwn ({ juce::Point<int> (1280, 800), juce::Point<int> (1024, 768) }, false))
        return;

    SettingsFolder settings;
    const auto screens = X11Desktop::screens();
    ASSERT_EQ (screens.size(), 2u);
    EXPECT_EQ (screens[0].name, "DUMMY0");
    EXPECT_EQ (screens[1].name, "DUMMY1");
    // The outputs lie side by side, so the second begins at the first one's width, x = 1280, and
    // keeps its own height of 768.
    EXPECT_EQ (screens[1].area, juce::Rectangle<int> (1280, 0, 1024, 768));

    Instance instance;

    // The menu names each screen with its size.
    juce::StringArray screenItems;

    const auto menu = instance.editor.makeStageMenu();

    // The second argument makes the iterator go into submenus too. Screen items have the ids from
    // firstScreenItem upwards, in the order of X11Desktop::screens().
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID >= TamberlinAudioProcessorEditor::firstScreenItem)
            screenItems.add (items.getItem().text);

    // The two escaped bytes are the multiplication sign in UTF-8. The space after them also ends
    // the second escape, which would otherwise take in the digits of the height.
    EXPECT_EQ (screenItems.joinIntoString ("|"), juce::String::fromUTF8 ("DUMMY0 (1280 \xc3\x97 800)|DUMMY1 (1024 \xc3\x97 768)"));

    // Index 1 is DUMMY1. No stage window is open yet, so this one choice has both to open it and
    // to place it.
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::firstScreenItem + 1);
    ASSERT_NE (instance.stage(), nullptr) << "choosing a screen opens the window there";
    EXPECT_TRUE (screens[1].area.contains (instance.stage()->getScreenBounds())) << instance.stage()->getScreenBounds().toString();

    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::fullScreenItem);
    EXPECT_EQ (instance.stage()->getScreenBounds(), screens[1].area) << "full screen on the screen chosen";

    // Closed, it opens again on that screen, full screen.
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    // The same menu item closes an open stage window and opens a closed one, so the checks for
    // null and non-null tell which of the two happened.
    ASSERT_EQ (instance.stage(), nullptr);
    // Runs the message loop until the placement can be read back from the settings, so that the
    // reopening below has something to go by. Until something is saved load() is empty, hence
    // has_value() first.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return StagePlacement::load().has_value() && StagePlacement::load()->screenName == "DUMMY1"; }));
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    ASSERT_NE (instance.stage(), nullptr);
    EXPECT_TRUE (instance.stage()->isStageFullScreen());
    EXPECT_EQ (instance.stage()->getScreenBounds(), screens[1].area);

    // Out of full screen, still there; moved to the other screen, full screen there.
    instance.stage()->setStageFullScreen (false);
    // Contained rather than equal: out of full screen the test fixes which screen the window is
    // on, not its exact size.
    EXPECT_TRUE (screens[1].userArea.contains (instance.stage()->getScreenBounds()));
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::firstScreenItem);
    EXPECT_TRUE (screens[0].userArea.contains (instance.stage()->getScreenBounds())) << instance.stage()->getScreenBounds().toString();
}

TEST (StageScreens, LeavesFullScreenForItsOwnPlaceUnderAWindowManager)
{
    if (OwnXServer::runCurrentTestOnAServerOfItsOwn ({ juce::Point<int> (1280, 800) }, true))
        return;

    SettingsFolder settings;
    // Without a window manager running the checks below would not exercise the case this test is
    // for, so it stops here.
    ASSERT_TRUE (X11Desktop::hasWindowManager());
    const auto screen = X11Desktop::screens().front();

    Instance instance;
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    // The pointer can be kept here because this test never closes the window; it only goes in and
    // out of full screen.
    auto* stage = instance.stage();
    ASSERT_NE (stage, nullptr);

    // Where the singer put it, as the window manager shows it.
    const juce::Rectangle<int> own (300, 200, 640, 360);
    stage->setBounds (own);
    // Under a window manager a move is a request answered later, so the place is waited for, not
    // read straight after setBounds.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return stage->getScreenBounds() == own; })) << stage->getScreenBounds().toString();

    // Full screen is entered by the key in the first pass and by the menu in the second; Escape
    // leaves it in both. The second pass starts from the place the first one restored.
    for (const auto byKey : { true, false })
    {
        SCOPED_TRACE (byKey ? "F11" : "the menu");

        if (byKey)
            stage->keyPressed (juce::KeyPress (juce::KeyPress::F11Key));
        else
            instance.editor.performMenuItem (TamberlinAudioProcessorEditor::fullScreenItem);

        // The full screen state and the new bounds can arrive separately, so both have to hold at
        // the same moment.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return X11Desktop::isShownFullScreen (*stage) && stage->getScreenBounds() == screen.area; }))
            << stage->getScreenBounds().toString();

        stage->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // Back means exactly (300, 200, 640, 360), not merely out of full screen: a window left at
        // the screen's size would fail here.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! X11Desktop::isShownFullScreen (*stage) && stage->getScreenBounds() == own; }))
            << "back to its own place: " << stage->getScreenBounds().toString();
        // The window manager puts its frame back round the window after the window has its place.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return X11Desktop::outermostBoundsOf (*stage).getY() >= 0; }))
            << "its title bar on the screen: " << X11Desktop::outermostBoundsOf (*stage).toString();
    }
}

// The parameter says whether a window manager runs on the test's server.
struct StageReopening : ::testing::TestWithParam<bool>
{
};

INSTANTIATE_TEST_SUITE_P (WindowManagers, StageReopening, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& withWindowManager) {
                              // GoogleTest adds this to the test's name, which may hold only
                              // letters, digits and underscores, so the names are written without
                              // spaces.
                              return std::string (withWindowManager.param ? "UnderOpenbox" : "WithoutAWindowManager");
                          });

TEST_P (StageReopening, ReopensExactlyWhereItWas)
{
    if (OwnXServer::runCurrentTestOnAServerOfItsOwn ({ juce::Point<int> (1280, 800) }, GetParam()))
        return;

    SettingsFolder settings;
    Instance instance;
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    ASSERT_NE (instance.stage(), nullptr);

    // The singer puts it somewhere, once it shows (in its frame, under a window manager).
    const auto framed = [&] { return ! GetParam() || static_cast<bool> (instance.stage()->getPeer()->getFrameSizeIfPresent()); };
    ASSERT_TRUE (runMessageLoopUntil (framed));
    const juce::Rectangle<int> own (300, 200, 640, 360);
    instance.stage()->setBounds (own);

    // Under a window manager, once the whole frame it reports is round the window: it can be
    // seen half built first.
    juce::Rectangle<int> outermost;
    // Assigned afresh at every try, so that after the wait it holds the settled outer bounds,
    // against which the reopenings are compared.
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        outermost = X11Desktop::outermostBoundsOf (*instance.stage());
        const auto frame = instance.stage()->getPeer()->getFrameSizeIfPresent();
        // The frame's borders are added to the content's bounds: with 20 pixels on top and 1, 5
        // and 1 on the other sides, (300, 200, 640, 360) would become (299, 180, 642, 385).
        const auto framedAsReported = static_cast<bool> (frame) && outermost == frame->addedTo (own);
        return instance.stage()->getScreenBounds() == own && (GetParam() ? outermost != own && framedAsReported : outermost == own);
    })) << instance.stage()->getScreenBounds().toString()
        << ", framed at " << outermost.toString();
    // The window is closed next, so its place has to be in the settings first.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return StagePlacement::load().has_value() && StagePlacement::load()->windowBounds == own; }))
        << (StagePlacement::load().has_value() ? StagePlacement::load()->windowBounds.toString() : juce::String ("nothing remembered"));

    // Each pass begins with what the last one left, so a small error would add up: a window put 20
    // pixels too low each time would be 100 off after five.
    for (int reopening = 1; reopening <= 5; ++reopening)
    {
        SCOPED_TRACE ("reopened " + juce::String (reopening) + " times");
        instance.editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
        ASSERT_EQ (instance.stage(), nullptr);
        instance.editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
        ASSERT_NE (instance.stage(), nullptr);

        // Compares the frame's outer edge, since a window reopened with its frame where its
        // content was would be shifted by the borders. framed() comes first, so a window without
        // its frame yet is not compared.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return framed() && X11Desktop::outermostBoundsOf (*instance.stage()) == outermost; }))
            << "at " << X11Desktop::outermostBoundsOf (*instance.stage()).toString() << ", not " << outermost.toString();
        EXPECT_EQ (instance.stage()->getScreenBounds(), own);
        EXPECT_EQ (StagePlacement::load()->windowBounds, own) << "the place remembered";
    }
}

TEST (StageScreens, KeptInFrontStaysAboveTheDawUntilUntickedAndIsRemembered)
{
    if (OwnXServer::runCurrentTestOnAServerOfItsOwn ({ juce::Point<int> (1280, 800) }, true))
        return;

    SettingsFolder settings;
    Instance instance;

    // The DAW's window, over the stage window's place.
    juce::DocumentWindow daw ("The DAW", juce::Colours::grey, 0);
    // With a native title bar the window manager frames this window and stacks it like any other
    // program's.
    daw.setUsingNativeTitleBar (true);
    // Covers the screen's full width and all but the lowest 40 pixels.
    daw.setBounds (0, 0, 1280, 760);
    daw.setVisible (true);

    // Builds the menu anew at each call, because a tick is fixed when the menu is made. Without
    // the iterator's second argument only the top level is searched; an item not found counts as
    // unticked.
    const auto keepInFrontTicked = [&] {
        const auto menu = instance.editor.makeStageMenu();

        for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            if (items.getItem().itemID == TamberlinAudioProcessorEditor::keepInFrontItem)
                return items.getItem().isTicked;

        return false;
    };

    // Chosen with the stage window closed, it opens it in front.
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::keepInFrontItem);
    ASSERT_NE (instance.stage(), nullptr);
    EXPECT_TRUE (keepInFrontTicked());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return X11Desktop::isKeptAbove (*instance.stage()); }));

    // The order matters: the pass with the window kept in front ends by unticking the item, which
    // sets up the second pass.
    for (const auto kept : { true, false })
    {
        SCOPED_TRACE (kept ? "kept in front" : "no longer kept in front");

        // The singer clicks the DAW, which comes to the front.
        daw.toFront (true);
        // The comparison has to equal `kept`: in the first pass the stage window must be above the
        // DAW's, in the second below it.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return (stackingOf (*instance.stage()) > stackingOf (daw)) == kept; }))
            << "the stage window's frame at " << stackingOf (*instance.stage()) << ", the DAW's at " << stackingOf (daw);

        if (kept)
        {
            instance.editor.performMenuItem (TamberlinAudioProcessorEditor::keepInFrontItem);
            EXPECT_FALSE (keepInFrontTicked());
            EXPECT_TRUE (runMessageLoopUntil ([&] { return ! X11Desktop::isKeptAbove (*instance.stage()); }));
        }
    }

    // Remembered with its place: the next window opens in front.
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::keepInFrontItem);
    ASSERT_TRUE (runMessageLoopUntil ([] { return StagePlacement::load().has_value() && StagePlacement::load()->keepInFront; }));
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    ASSERT_EQ (instance.stage(), nullptr);
    // No stage window is open here, so the tick has to come from what was remembered.
    EXPECT_TRUE (keepInFrontTicked()) << "as the singer last had it";
    instance.editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    ASSERT_NE (instance.stage(), nullptr);
    // The window's own flag is checked first, then the state on the X server, then the stacking
    // itself once the DAW is brought forward.
    EXPECT_TRUE (instance.stage()->isKeptInFront());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return X11Desktop::isKeptAbove (*instance.stage()); }));
    daw.toFront (true);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return stackingOf (*instance.stage()) > stackingOf (daw); }));
}
