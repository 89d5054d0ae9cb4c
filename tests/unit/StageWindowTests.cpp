#include "ChildSearch.h"
#include "StageWindow.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

using tamberlin::test::runMessageLoopUntil;
using tamberlin::test::TestTransport;

namespace
{
constexpr auto song = "[ti:Harbour Lights]\n[00:00.00]zero\n[00:01.00]one\n[00:02.00]two";

juce::Label& currentLabel (DisplayModeComponent& view) { return tamberlin::test::childOfType<juce::Label> (view, 0, 2); }
juce::Label& nextLabel (DisplayModeComponent& view) { return tamberlin::test::childOfType<juce::Label> (view, 1, 2); }

/** The stage windows on the desktop. */
std::vector<StageWindow*> stageWindowsOnDesktop()
{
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
        ADD_FAILURE() << "the component is not on the desktop";
        return;
    }

    const auto inPeer = peer->getComponent().getLocalPoint (&target, position);
    const auto start = juce::Time::currentTimeMillis();

    for (int i = 0; i < clicks; ++i)
    {
        for (const auto& [mods, offset] : { std::pair { button, 0 }, std::pair { juce::ModifierKeys(), 10 } })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, start + i * 60 + offset);
    }
}

/** Whether a menu with the stage window's items is on the desktop. */
bool stageMenuIsOpen()
{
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
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (runMessageLoopUntil ([] { return ! juce::PopupMenu::dismissAllActiveMenus(); }));
}

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

struct StageFixture : ::testing::Test
{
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
        closeMenus();
        editor.reset();
    }

    void openEditor()
    {
        editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    StageWindow& stage()
    {
        auto* window = editor->getStageWindow();

        if (window == nullptr)
            throw std::runtime_error ("the stage window is not open");

        return *window;
    }

    /** Lets the plug-in window's timer refresh the stage window until it shows `current`. */
    bool waitUntilStageShows (const juce::String& current, const juce::String& next)
    {
        return runMessageLoopUntil ([&] {
            auto& view = stage().getView();
            return currentLabel (view).getText() == current && nextLabel (view).getText() == next;
        });
    }
};
} // namespace

TEST (StageWindow, NamesTheSongInItsTitle)
{
    EXPECT_EQ (StageWindow::titleFor (""), "Tamberlin");
    EXPECT_EQ (StageWindow::titleFor ("   "), "Tamberlin");
    EXPECT_EQ (StageWindow::titleFor (" Harbour Lights "), "Harbour Lights - Tamberlin");
    EXPECT_EQ (StageWindow::titleFor (juce::String::fromUTF8 ("\xd7\xa9\xd7\x99\xd7\xa8")), juce::String::fromUTF8 ("\xd7\xa9\xd7\x99\xd7\xa8 - Tamberlin"));
}

TEST (StageWindow, FollowsThePlayHeadPlayingOrStoppedAndShowsTheFirstLineWithoutATime)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (song);
    TestTransport playHead { processor };
    DisplayModeComponent view (processor, DisplayModeComponent::Role::stage);
    view.setSize (1920, 1080);

    struct Case
    {
        const char* name;
        std::function<void()> transport;
        const char* current;
        const char* next;
    };

    const Case cases[] = {
        { "playing", [&] { playHead.set (true, 1.5); }, "one", "two" },
        { "stopped where the host reports a position", [&] { playHead.set (false, 2.5); }, "two", "" },
        { "stopped before the song starts", [&] { playHead.set (false, 0.0); }, "zero", "one" },
        { "no position", [&] { playHead.setNoPosition(); }, "zero", "one" },
        { "no play head", [&] { playHead.setAttached (false); }, "zero", "one" },
    };

    for (const auto& c : cases)
    {
        playHead.setAttached (true);
        c.transport();
        view.refreshFromProcessor();
        EXPECT_EQ (currentLabel (view).getText(), c.current) << c.name;
        EXPECT_EQ (nextLabel (view).getText(), c.next) << c.name;
    }

    processor.settings.setLyricText ("no stamped line");
    view.refreshFromProcessor();
    EXPECT_EQ (currentLabel (view).getText(), "") << "lyrics without a time";
}

TEST (StageWindow, DrawsTheLinesCentredInThePluginsColours)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (song);
    processor.settings.set (&StateCodec::Settings::fontColour, juce::Colour (0xffffee00));
    processor.settings.set (&StateCodec::Settings::displayBackgroundColour, juce::Colour (0xff102030));
    TestTransport playHead { processor };
    playHead.set (true, 1.5);

    DisplayModeComponent view (processor, DisplayModeComponent::Role::stage);
    view.setSize (1920, 1080);
    view.refreshFromProcessor();
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);

    const auto background = juce::Colour (0xff102030);
    const auto isBackground = [&] (juce::Colour c) { return std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) + std::abs (c.getBlue() - background.getBlue()) < 12; };
    // The next line is drawn dimmer, so its pixels lie between the font colour and the background.
    const auto isText = [] (juce::Colour c) { return c.getRed() > 120 && c.getGreen() > 110 && c.getBlue() < 90; };

    for (const auto corner : { juce::Point<int> (2, 2), juce::Point<int> (1917, 2), juce::Point<int> (2, 1077), juce::Point<int> (1917, 1077) })
        EXPECT_TRUE (isBackground (image.getPixelAt (corner.x, corner.y))) << corner.toString();

    // The current line in the upper part, the next in its band below, each centred.
    const auto nextTop = nextLabel (view).getY();

    for (const auto& [name, top, bottom] : { std::tuple { "current", 0, nextTop }, std::tuple { "next", nextTop, 1080 } })
    {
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

TEST_F (StageFixture, TheMenuOffersTheStageWindowAndFullScreenWithTheShortcut)
{
    const auto menu = editor->makeStageMenu();
    juce::PopupMenu::MenuItemIterator items (menu);

    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Stage Window");
    EXPECT_EQ (items.getItem().itemID, TamberlinAudioProcessorEditor::stageWindowItem);
    EXPECT_FALSE (items.getItem().isTicked);
    EXPECT_EQ (items.getItem().shortcutKeyDescription, StageWindow::toggleKey().getTextDescriptionWithIcons());
    EXPECT_FALSE (items.getItem().shortcutKeyDescription.isEmpty());

    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Full Screen");
    EXPECT_EQ (items.getItem().itemID, TamberlinAudioProcessorEditor::fullScreenItem);
    EXPECT_FALSE (items.next());

    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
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
    ASSERT_FALSE (header.isEmpty());

    struct Case
    {
        const char* name;
        std::function<void()> clicks;
        bool opensMenu;
    };

    const auto showDisplay = [&] (bool shown) {
        display.setVisible (shown);
        panel.setVisible (! shown);
    };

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
        EXPECT_EQ (stageMenuIsOpen(), c.opensMenu) << c.name;
        closeMenus();
    }
}

TEST_F (StageFixture, TheShortcutOpensAndClosesItWhileTheLyricsHaveTheKeyboard)
{
    auto& lyrics = editor->getEditModeComponent().lyricsEditor;
    lyrics.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return lyrics.hasKeyboardFocus (false); }));

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto textBefore = lyrics.getText();

    EXPECT_TRUE (peer->handleKeyPress (StageWindow::toggleKey()));
    EXPECT_NE (editor->getStageWindow(), nullptr);
    EXPECT_TRUE (processor.stageWindowWanted);
    EXPECT_EQ (stageWindowsOnDesktop().size(), 1u);

    // The stage window now has the keyboard: the same key closes it from there.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return stage().hasKeyboardFocus (true); }));
    EXPECT_TRUE (stage().getPeer()->handleKeyPress (StageWindow::toggleKey()));
    EXPECT_TRUE (runMessageLoopUntil ([this] { return editor->getStageWindow() == nullptr; }));
    EXPECT_FALSE (processor.stageWindowWanted);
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

    // The plug-in window is as it was: the edit panel, filling it.
    EXPECT_TRUE (editor->getEditModeComponent().isVisible());
    EXPECT_EQ (editor->getEditModeComponent().getBounds(), editor->getLocalBounds());

    playHead.set (true, 1.2);
    EXPECT_TRUE (waitUntilStageShows ("one", "two"));

    playHead.set (false, 2.2);
    EXPECT_TRUE (waitUntilStageShows ("two", ""));

    processor.settings.setLyricText ("[ti:Second Song]\n[00:02.00]later");
    EXPECT_TRUE (waitUntilStageShows ("later", ""));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return stage().getName() == "Second Song - Tamberlin"; }));
}

TEST (StageWindow, OpensBesideItsNeighbourOnTheSameScreen)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    ASSERT_GE (screen.getWidth(), 1024);
    ASSERT_GE (screen.getHeight(), 768);

    const auto at = [&screen] (int x, int y, int w, int h) { return juce::Rectangle<int> (screen.getX() + x, screen.getY() + y, w, h); };
    const auto fromRight = screen.getWidth(), fromBottom = screen.getHeight();

    struct Case
    {
        const char* name;
        juce::Rectangle<int> neighbour;
        juce::Rectangle<int> expected;
    };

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

    TamberlinAudioProcessor processor;
    StageWindow window (processor, [] {});
    window.openBeside (at (0, 0, 200, 200), false);
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_EQ (window.getScreenBounds(), at (216, 0, 960, 540));
}

TEST_F (StageFixture, GoesFullScreenAndBackByMenuKeyAndDoubleClick)
{
    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    auto& window = stage();
    const auto normal = window.getBounds();
    const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (normal)->totalArea;
    ASSERT_NE (normal, screen);

    struct Step
    {
        const char* name;
        std::function<void()> action;
        bool fullScreen;
    };

    const Step steps[] = {
        { "F11", [&] { window.keyPressed (juce::KeyPress (juce::KeyPress::F11Key)); }, true },
        { "Escape", [&] { window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
        { "Escape again changes nothing", [&] { window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
        { "double-click on a line", [&] { click (currentLabel (window.getView()), { 20.0f, 20.0f }, leftButton, 2); }, true },
        { "F11 again", [&] { window.keyPressed (juce::KeyPress (juce::KeyPress::F11Key)); }, false },
        { "the menu's Full Screen", [&] { editor->performMenuItem (TamberlinAudioProcessorEditor::fullScreenItem); }, true },
        { "the menu's Full Screen again", [&] { editor->performMenuItem (TamberlinAudioProcessorEditor::fullScreenItem); }, false },
    };

    for (const auto& step : steps)
    {
        step.action();
        EXPECT_EQ (window.isStageFullScreen(), step.fullScreen) << step.name;
        EXPECT_EQ (window.getBounds(), step.fullScreen ? screen : normal) << step.name;
    }
}

TEST_F (StageFixture, ClosesWithThePluginWindowAndOpensAgainWithIt)
{
    juce::MemoryBlock savedBefore, savedWhileOpen;
    processor.getStateInformation (savedBefore);

    editor->performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);
    ASSERT_EQ (stageWindowsOnDesktop().size(), 1u);

    processor.getStateInformation (savedWhileOpen);
    EXPECT_EQ (savedWhileOpen, savedBefore) << "the instance remembers the window, the project does not";

    editor.reset();
    EXPECT_TRUE (stageWindowsOnDesktop().empty());
    EXPECT_TRUE (processor.stageWindowWanted);

    openEditor();
    EXPECT_TRUE (runMessageLoopUntil ([] { return stageWindowsOnDesktop().size() == 1; }));

    // Closing it by its own close button leaves the plug-in window open, and it stays closed.
    stage().closeButtonPressed();
    EXPECT_TRUE (runMessageLoopUntil ([this] { return editor->getStageWindow() == nullptr; }));
    EXPECT_TRUE (editor->isShowing());
    EXPECT_FALSE (processor.stageWindowWanted);

    editor.reset();
    openEditor();
    EXPECT_TRUE (tamberlin::test::runMessageLoopPastTimer (200));
    EXPECT_TRUE (stageWindowsOnDesktop().empty());
}

TEST (StageWindow, TwoInstancesHaveAWindowEachFollowingItsOwnLyrics)
{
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
        EXPECT_EQ (window->getName(), title);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return currentLabel (window->getView()).getText() == line; })) << title;
    }
}
