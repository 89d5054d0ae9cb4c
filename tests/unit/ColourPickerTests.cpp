// The colour pop-ups are desktop windows of their own: these tests need an X display and run
// under xvfb-run.

#include "MessageLoop.h"
#include "StateChangeCounter.h"
#include "TamberlinAudioProcessorEditor.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

using tamberlin::test::deliverPendingMessages;
using tamberlin::test::runMessageLoopUntil;

namespace
{
// Searches the desktop's top-level components, because a pop-up is a window of its own and not a
// child of the editor. The pointers are not owned and hold only while the boxes stay open, so ask
// again after running the message loop.
std::vector<juce::CallOutBox*> openPopUps()
{
    std::vector<juce::CallOutBox*> boxes;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
            boxes.push_back (box);

    return boxes;
}

// Searches depth first and returns the first selector found, or null, so callers need not know how
// deep it sits inside the pop-up.
juce::ColourSelector* selectorIn (juce::Component& component)
{
    if (auto* selector = dynamic_cast<juce::ColourSelector*> (&component))
        return selector;

    for (auto* child : component.getChildren())
        if (auto* selector = selectorIn (*child))
            return selector;

    return nullptr;
}

struct ColourPicker : ::testing::Test
{
    TamberlinAudioProcessor processor;
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, but TearDown still runs, with a
        // null editor.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            FAIL() << "this test needs an X display: run it under xvfb-run -a";

        // Three different colours make a write to the wrong setting visible, and the font colour's
        // alpha of 0x80 shows whether something made it opaque. They are set before the editor
        // exists, so it starts out with them.
        processor.settings.set (&StateCodec::Settings::fontColour, juce::Colour (0x80123456));
        processor.settings.set (&StateCodec::Settings::textEditorBackgroundColour, juce::Colour (0xff010101));
        processor.settings.set (&StateCodec::Settings::displayBackgroundColour, juce::Colour (0xff020202));

        editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (50, 50);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (deliverPendingMessages());
    }

    void TearDown() override
    {
        // The editor goes first, as it refers to the processor. A dismissed box disappears only
        // once messages are handled, hence the wait: a box left over would be counted by the next
        // test.
        editor.reset();

        for (auto* box : openPopUps())
            box->dismiss();

        runMessageLoopUntil ([] { return openPopUps().empty(); });
    }

    EditModeComponent& panel() { return editor->getEditModeComponent(); }

    // Counts the pop-ups before the click and waits for one more, so it also works while others
    // are open. triggerClick only posts the click, so nothing appears until the message loop runs.
    // The last box in the desktop's list is taken as the new one. The result is null if the wait
    // fails, and callers must check it.
    juce::CallOutBox* open (juce::Button& button)
    {
        const auto before = openPopUps().size();
        button.triggerClick();
        EXPECT_TRUE (runMessageLoopUntil ([before] { return openPopUps().size() == before + 1; }));
        const auto boxes = openPopUps();
        return boxes.size() == before + 1 ? boxes.back() : nullptr;
    }

    // The selector announces a new colour through a message, so the setting is up to date only
    // after delivery. A failed ASSERT leaves just this helper; the calling test goes on.
    static void pick (juce::CallOutBox& box, juce::Colour colour)
    {
        auto* selector = selectorIn (box);
        ASSERT_NE (selector, nullptr);
        selector->setCurrentColour (colour);
        EXPECT_TRUE (deliverPendingMessages());
    }
};
} // namespace

TEST_F (ColourPicker, OpensBesideItsButtonAndAppliesColoursLiveAndOpaque)
{
    auto* box = open (panel().fontColourButton);
    ASSERT_NE (box, nullptr);

    const auto button = panel().fontColourButton.getScreenBounds();
    // Widening the box by 30 pixels on each side allows for a gap between it and the button.
    EXPECT_TRUE (box->getBounds().expanded (30).intersects (button)) << box->getBounds().toString() << " vs " << button.toString();
    EXPECT_FALSE (box->getBounds().contains (button.getCentre())) << "beside the button, not over it";

    // The picked alpha of 0x40 is expected to arrive as 0xff, both in the setting and in the
    // editor's text.
    pick (*box, juce::Colour (0x40ff0000));
    EXPECT_EQ (processor.settings.read().fontColour, juce::Colour (0xffff0000));
    EXPECT_EQ (panel().lyricsEditor.findColour (juce::TextEditor::textColourId), juce::Colour (0xffff0000));

    pick (*box, juce::Colour (0xff00ff00));
    EXPECT_EQ (processor.settings.read().fontColour, juce::Colour (0xff00ff00));
    EXPECT_EQ (processor.settings.read().textEditorBackgroundColour, juce::Colour (0xff010101));
    EXPECT_EQ (processor.settings.read().displayBackgroundColour, juce::Colour (0xff020202));
}

TEST_F (ColourPicker, ClosingItUntouchedChangesNothing)
{
    auto* box = open (panel().fontColourButton);
    ASSERT_NE (box, nullptr);

    // A pop-up that wrote its colour on opening or closing would turn 0x80123456 into an opaque
    // 0xff123456.
    box->dismiss();
    ASSERT_TRUE (runMessageLoopUntil ([] { return openPopUps().empty(); }));
    EXPECT_EQ (processor.settings.read().fontColour, juce::Colour (0x80123456)) << "even a translucent colour stays as it was";
}

// Both pop-ups are open before the first pick. If one wrote back a copy of the settings made when
// it opened, the second pick would undo the first.
TEST_F (ColourPicker, TwoPopUpsWriteOnlyTheirOwnSettings)
{
    auto* textBackground = open (panel().textBackgroundButton);
    auto* displayBackground = open (panel().displayBackgroundButton);
    ASSERT_TRUE (textBackground != nullptr && displayBackground != nullptr);

    pick (*displayBackground, juce::Colour (0xff0000ff));
    EXPECT_EQ (processor.settings.read().displayBackgroundColour, juce::Colour (0xff0000ff));
    EXPECT_EQ (processor.settings.read().textEditorBackgroundColour, juce::Colour (0xff010101));
    EXPECT_EQ (processor.settings.read().fontColour, juce::Colour (0x80123456));

    pick (*textBackground, juce::Colour (0xff00ffff));
    EXPECT_EQ (processor.settings.read().textEditorBackgroundColour, juce::Colour (0xff00ffff));
    EXPECT_EQ (panel().lyricsEditor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff00ffff));
    EXPECT_EQ (processor.settings.read().displayBackgroundColour, juce::Colour (0xff0000ff));
}

TEST_F (ColourPicker, AChangeAfterTheWindowClosedReachesNothing)
{
    auto* box = open (panel().fontColourButton);
    ASSERT_NE (box, nullptr);
    auto* selector = selectorIn (*box);
    ASSERT_NE (selector, nullptr);

    editor.reset();

    // The selector is used before any message is delivered, while its box still exists. Delivery
    // lets the box close, so the pointer must not be used after it.
    selector->setCurrentColour (juce::Colour (0xffabcdef));
    ASSERT_TRUE (deliverPendingMessages());

    EXPECT_EQ (processor.settings.read().fontColour, juce::Colour (0x80123456));
    EXPECT_TRUE (runMessageLoopUntil ([] { return openPopUps().empty(); })) << "the pop-up closes with the window";
}

TEST_F (ColourPicker, EachPickTellsTheHostThatTheProjectChanged)
{
    // Created after SetUp, so the settings written there are not counted. The exact counts of 1
    // and 2 then show one notice for each pick.
    tamberlin::test::StateChangeCounter counter (processor);
    auto* box = open (panel().displayBackgroundButton);
    ASSERT_NE (box, nullptr);

    pick (*box, juce::Colour (0xff112233));
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (counter.changes.load(), 1);

    pick (*box, juce::Colour (0xff445566));
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (counter.changes.load(), 2);
    EXPECT_FALSE (counter.offMessageThread.load());
}
