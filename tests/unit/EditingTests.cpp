/*
 * Works the edit panel as a user would and checks that its editors, its combo boxes and the
 * processor's settings agree afterwards. Each test gets its own processor, a transport tied to it
 * and a panel built on it; the settings are the state they share. An edit or click is made on a
 * child component, the message queue is run so that JUCE's asynchronous reports arrive, and then
 * the settings and fields are read. Table cases within a test share one processor, so each pass
 * sets up again what it depends on.
 */
#include "EditModeComponent.h"
#include "TamberlinLookAndFeel.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

using tamberlin::test::deliverPendingMessages;
using tamberlin::test::TestTransport;

namespace
{
struct PanelFixture : ::testing::Test
{
    TamberlinAudioProcessor processor;
    TestTransport playHead { processor };
    std::unique_ptr<EditModeComponent> panel;

    void SetUp() override
    {
        panel = std::make_unique<EditModeComponent> (processor);
        panel->setSize (820, 670);
    }

    void TearDown() override
    {
        panel.reset();
    }

    /** Puts a lyric text into the processor the way a restored project does, and rebuilds the panel. */
    void startWith (const juce::String& text)
    {
        processor.settings.setLyricText (text);
        // The new panel is complete before the assignment destroys the old one, so two panels
        // briefly share the processor. References to the old panel's children are dead after this.
        panel = std::make_unique<EditModeComponent> (processor);
        panel->setSize (820, 670);
    }

    /** Types into a text editor as a user would and delivers its change report. */
    static void type (juce::TextEditor& editor, const juce::String& text)
    {
        // JUCE reports a text change through the message queue, not from within the insert, so the
        // settings keep their old text until the queue has run.
        editor.insertTextAtCaret (text);
        EXPECT_TRUE (deliverPendingMessages());
    }
};
} // namespace

TEST_F (PanelFixture, TypingReachesTheProcessorAndFillsTheSongFields)
{
    type (panel->lyricsEditor, "[00:01.00]first line\n[ar:Some");
    EXPECT_EQ (processor.settings.read().rawLyricText, "[00:01.00]first line\n[ar:Some");
    ASSERT_EQ (processor.settings.read().parsedLyrics->lines.size(), 1u);
    EXPECT_EQ (processor.settings.read().parsedLyrics->lines[0].text, "first line");
    EXPECT_EQ (panel->artistEditor.getText(), "") << "not a tag until its bracket closes";

    // Goes in at the caret, which the first insert left at the text's end, and completes
    // [ar:Someone]. If a change report moved the caret, the tag would break here.
    type (panel->lyricsEditor, "one]");
    EXPECT_EQ (panel->artistEditor.getText(), "Someone");
    EXPECT_EQ (processor.settings.read().editableArtist, "Someone");

    panel->lyricsEditor.setText ("[00:01.00]first line", true);
    EXPECT_TRUE (deliverPendingMessages());
    EXPECT_EQ (processor.settings.read().rawLyricText, "[00:01.00]first line");
    EXPECT_EQ (panel->artistEditor.getText(), "Someone") << "deleting the tag line leaves the field";
    EXPECT_EQ (processor.settings.read().editableArtist, "Someone");
}

TEST_F (PanelFixture, FontBoxListsAndSelectsTheStoredFamily)
{
    const auto systemFonts = juce::Font::findAllTypefaceNames();
    ASSERT_FALSE (systemFonts.isEmpty());
    const auto systemFamily = systemFonts[0];

    struct Case
    {
        juce::String family;
        bool selected;
    };
    // A stored family is to be listed exactly as spelled, even if it differs from an installed
    // name only in case or is not installed at all: for an installed "Abc Sans" the third row
    // stores "abc sans". The empty family adds no item and leaves the box with nothing selected.
    const Case cases[] = {
        { "<Sans-Serif>", true },
        { systemFamily, true },
        { systemFamily.toLowerCase() == systemFamily ? systemFamily.toUpperCase() : systemFamily.toLowerCase(), true },
        { "No Such Typeface", true },
        { "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        processor.settings.set (&StateCodec::Settings::fontFamily, c.family);
        panel->refreshFromProcessor();

        auto& box = panel->fontCombo;
        // Exactly one match rules out a missing family as well as a duplicate, such as an
        // installed family added again because it is also the stored one.
        int matches = 0, empties = 0;

        for (int i = 0; i < box.getNumItems(); ++i)
        {
            matches += box.getItemText (i) == c.family ? 1 : 0;
            empties += box.getItemText (i).isEmpty() ? 1 : 0;
        }

        EXPECT_EQ (empties, 0);
        EXPECT_EQ (matches, c.selected ? 1 : 0);
        EXPECT_EQ (box.getSelectedId() != 0, c.selected);
        EXPECT_EQ (box.getText(), c.family);
        EXPECT_GE (box.getNumItems(), systemFonts.size());
    }
}

TEST_F (PanelFixture, SizeBoxTakesPositiveWholeNumbersWithinLimits)
{
    // A stored 16 means the text was turned down, as the setting is put back to 16 before each
    // case. 250 is brought down to 200 rather than refused, and 12pt is read by its leading
    // digits.
    struct Case
    {
        const char* typed;
        float stored;
    };
    // What the box reads from a text is the size entry's own table; here, that the box stores it
    // and styles the lyric editor, or leaves both alone.
    const Case cases[] = {
        { "0", 16.0f },
        { "large", 16.0f },
        { "250", 200.0f },
        { "12pt", 12.0f },
        { "48", 48.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        processor.settings.set (&StateCodec::Settings::editFontSize, 16.0f);
        panel->sizeCombo.setText ("16", juce::dontSendNotification);

        panel->sizeCombo.setText (c.typed, juce::sendNotification);
        EXPECT_TRUE (deliverPendingMessages());

        EXPECT_EQ (processor.settings.read().editFontSize, c.stored);
        EXPECT_EQ (panel->lyricsEditor.getFont().getHeight(), c.stored);
    }

    processor.settings.set (&StateCodec::Settings::editFontSize, 17.0f);
    panel->refreshFromProcessor();
    EXPECT_EQ (panel->sizeCombo.getText(), "17");
    EXPECT_EQ (panel->sizeCombo.getSelectedId(), 0);

    // Item 16 has the id 16, so 16.9 selecting it shows that the fraction is cut off; rounding
    // would give 17, which the check above found to have no item.
    processor.settings.set (&StateCodec::Settings::editFontSize, 16.9f);
    panel->refreshFromProcessor();
    EXPECT_EQ (panel->sizeCombo.getSelectedId(), 16) << "the shown size is truncated";
}

// JUCE gives a TextEditor's text colour only to text inserted later, so setting the colour alone
// would leave the existing letters as they were. The test therefore counts drawn pixels as well as
// asking for the colour.
TEST_F (PanelFixture, ANewFontColourRecoloursTheTextAlreadyThere)
{
    processor.settings.set (&StateCodec::Settings::editFontSize, 40.0f);
    processor.settings.set (&StateCodec::Settings::textEditorBackgroundColour, juce::Colours::black);
    startWith ("MMMM WWWW");

    // Only green is compared with the colour passed in; red above 200 and blue below 40 are fixed,
    // so the count suits red. White pixels fail on blue and black ones on red.
    auto countNear = [this] (juce::Colour colour) {
        const auto image = panel->lyricsEditor.createComponentSnapshot (panel->lyricsEditor.getLocalBounds(), true, 1.0f);
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getRed() > 200 && std::abs ((int) image.getPixelAt (x, y).getGreen() - (int) colour.getGreen()) < 30
                    && image.getPixelAt (x, y).getBlue() < 40)
                    ++count;

        return count;
    };

    EXPECT_EQ (countNear (juce::Colours::red), 0);

    processor.settings.set (&StateCodec::Settings::fontColour, juce::Colours::red);
    panel->applyFontSettings();
    EXPECT_GT (countNear (juce::Colours::red), 100);
    EXPECT_EQ (panel->lyricsEditor.findColour (juce::TextEditor::textColourId), juce::Colours::red);
}

TEST_F (PanelFixture, SongFieldsRewriteTheirTagLines)
{
    // A missing tag goes on top as a line of its own; an existing one is rewritten where it
    // stands, the last one if there are two. [ti:X][00:01.00]words does not count as a tag line,
    // so it stays and [ti:T] is put above it. An emptied field leaves [ti:] behind. CR LF and lone
    // CR come back as line feeds.
    struct Case
    {
        const char* before;
        const char* field;
        const char* typed;
        const char* after;
        const char* titleAfter;
    };

    // How a tag line is rewritten is the song-information tags' own table; here, that each
    // field reaches the lyric editor and the processor, and the title follows the re-parse.
    const Case cases[] = {
        { "", "ti", "Song", "[ti:Song]", "Song" },
        { "a\r\nb\rc", "ar", "Me", "[ar:Me]\na\nb\nc", "" },
        { "[ti:A]\n[ti:B]", "ti", "C", "[ti:A]\n[ti:C]", "C" },
        { "[ti:Old]", "ti", "", "[ti:]", "" },
        { "[ ti :Old]", "ti", "New", "[ti:New]", "New" },
        { "[ti:X][00:01.00]words", "ti", "T", "[ti:T]\n[ti:X][00:01.00]words", "T" },
        { "[al:A]", "al", "x]:y", "[al:x]:y]", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before).replace ("\n", "\\n").replace ("\r", "\\r") + " / " + c.field + " / " + c.typed);
        // The processor outlives each case, and a song field outlives its tag. Without this the
        // first case's Song would still stand in the second, which expects no title.
        processor.settings.set (&StateCodec::Settings::editableTitle, {});
        startWith (c.before);

        auto& field = juce::String (c.field) == "ti" ? panel->titleEditor : juce::String (c.field) == "ar" ? panel->artistEditor
                                                                                                           : panel->albumEditor;
        field.setText (c.typed, true);
        EXPECT_TRUE (deliverPendingMessages());

        EXPECT_EQ (processor.settings.read().rawLyricText, c.after);
        EXPECT_EQ (panel->lyricsEditor.getText(), c.after);
        EXPECT_EQ (field.getText(), c.typed) << "the field keeps what was typed";
        EXPECT_EQ (processor.settings.read().editableTitle, c.titleAfter);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        TamberlinAudioProcessor reopened;
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (reopened.settings.read().editableTitle, c.titleAfter) << "a project saved now reopens with the title shown";
    }
}

TEST_F (PanelFixture, TypingATitleKeyByKeyRewritesOneLine)
{
    for (const auto* expected : { "[ti:S]", "[ti:So]", "[ti:Son]", "[ti:Song]" })
    {
        // Takes the character before the closing bracket as the next key: [ti:So] has 7
        // characters, so index 5 gives 'o'. It goes in at the caret, so the title field must keep
        // its caret while the lyric text is rewritten after each key.
        type (panel->titleEditor, juce::String::charToString (juce::String (expected)[juce::String (expected).length() - 2]));
        EXPECT_EQ (processor.settings.read().rawLyricText, expected);
    }

    type (panel->artistEditor, "Me");
    EXPECT_EQ (processor.settings.read().rawLyricText, "[ar:Me]\n[ti:Song]");
    EXPECT_EQ (processor.settings.read().editableTitle, "Song");
    EXPECT_EQ (processor.settings.read().editableArtist, "Me");
}

TEST_F (PanelFixture, InsertTimeStampsTheCaretsLine)
{
    // The stamp is ten characters long and goes to the start of the caret's line, replacing an old
    // stamp. In the fourth case caret 3 is just after b, whose line starts at 2: the stamp takes 2
    // to 12, b ends at 13 and, with hold on, a line feed follows, so the caret lands at 14 on an
    // empty line. With hold off no line is added and the caret stays right behind the stamp.
    struct Case
    {
        const char* text;
        int caret;
        double time;
        bool hold;
        const char* after;
        int caretAfter;
    };

    // The stamps and the stamped lines are the time stamp's and the line stamper's own tables;
    // here, that a press reaches the lyric editor, its caret and the processor.
    const Case cases[] = {
        { "", 0, 0.0, true, "[00:00.00]\n", 11 },
        { "Hello world", 5, 65.432, false, "[01:05.43]Hello world", 10 },
        { "[00:10.00]Hello", 3, 12.345, false, "[00:12.34]Hello", 10 },
        { "a\nb\nc", 3, 5.0, true, "a\n[00:05.00]b\n\nc", 14 },
        // JUCE's text editor keeps CR LF as a plain line feed, and the stamp is made on its text.
        { "a\r\nb", 0, 5.0, false, "[00:05.00]a\nb", 10 },
        // A lone carriage return ends a line for the stamp as for the parser.
        { "a\rb", 2, 5.0, false, "a\r[00:05.00]b", 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text).replace ("\n", "\\n") + " @ " + juce::String (c.caret) + ", " + juce::String (c.time));
        startWith (c.text);
        panel->holdEditModeToggle.setToggleState (c.hold, juce::dontSendNotification);
        panel->lyricsEditor.setCaretPosition (c.caret);
        playHead.set (false, c.time);

        // triggerClick posts the click instead of running it, so nothing has changed until the
        // messages are delivered.
        panel->insertTimeButton.triggerClick();
        EXPECT_TRUE (deliverPendingMessages());

        EXPECT_EQ (panel->lyricsEditor.getText(), c.after);
        EXPECT_EQ (processor.settings.read().rawLyricText, c.after);
        EXPECT_EQ (panel->lyricsEditor.getCaretPosition(), c.caretAfter);
    }
}

TEST_F (PanelFixture, LinesAlreadyTypedAreStampedOneAfterAnother)
{
    // The ways of timing typed lines the README gives: while the song plays with "Hold Edit
    // Mode" ticked, Delete after each press brings the next line up to the caret; with the
    // transport stopped at each line, the down arrow moves on.
    struct Case
    {
        const char* name;
        bool hold;
        juce::KeyPress next;
        const char* after;
    };

    // With hold on, a press leaves the caret on a new empty line; Delete removes its line feed and
    // the next lyric moves up to the caret. No Delete follows the third press, hence the line feed
    // at the end. With hold off, the down arrow may land anywhere in the next line, because the
    // stamp goes to the line's start.
    const Case cases[] = {
        { "while playing", true, juce::KeyPress (juce::KeyPress::deleteKey), "[00:01.00]one\n[00:02.00]two\n[00:03.00]three\n" },
        { "stopped at each line", false, juce::KeyPress (juce::KeyPress::downKey), "[00:01.00]one\n[00:02.00]two\n[00:03.00]three" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startWith ("one\ntwo\nthree");
        panel->holdEditModeToggle.setToggleState (c.hold, juce::dontSendNotification);
        panel->lyricsEditor.setCaretPosition (0);

        for (int line = 1; line <= 3; ++line)
        {
            playHead.set (c.hold, (double) line);
            panel->insertTimeButton.triggerClick();
            EXPECT_TRUE (deliverPendingMessages());

            if (line < 3)
            {
                EXPECT_TRUE (panel->lyricsEditor.keyPressed (c.next));
                EXPECT_TRUE (deliverPendingMessages());
            }
        }

        EXPECT_EQ (processor.settings.read().rawLyricText, c.after);
        ASSERT_EQ (processor.settings.read().parsedLyrics->lines.size(), 3u);
        EXPECT_EQ (processor.settings.read().parsedLyrics->lines[2].text, "three");
    }
}

TEST_F (PanelFixture, InsertTimeIgnoresTheSelectionAndIsSavedAtOnce)
{
    startWith ("one\ntwo");
    // The selection runs from the start of one to index 6, inside two, with the caret at its end.
    // Replacing the selection or stamping its first line would both show in the text.
    panel->lyricsEditor.setHighlightedRegion ({ 0, 6 });
    playHead.set (true, 3.0);

    panel->insertTimeButton.triggerClick();
    EXPECT_TRUE (deliverPendingMessages());

    EXPECT_EQ (processor.settings.read().rawLyricText, "one\n[00:03.00]two") << "only the caret, at the selection's end, counts";
    EXPECT_TRUE (panel->lyricsEditor.getHighlightedRegion().isEmpty());

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The saved block is read as text without its first 8 bytes and its last one. The panel is
    // still open here, so the save does not depend on closing it.
    EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9).contains ("[00:03.00]two"));
    ASSERT_EQ (processor.settings.read().parsedLyrics->lines.size(), 1u);
    EXPECT_EQ (processor.settings.read().parsedLyrics->lines[0].time, 3.0);
}

TEST_F (PanelFixture, InsertTimeWithoutAUsableTimeChangesNothing)
{
    struct Case
    {
        const char* name;
        bool hasPlayHead;
        bool hasPosition;
        juce::Optional<double> time;
    };
    // NaN compares false with every number, so a test for negative times alone would let it
    // through. 1.0e8 seconds are 1.0e10 hundredths, more than a 32-bit int holds.
    const Case cases[] = {
        { "no play head", false, true, 1.0 },
        { "no position", true, false, 1.0 },
        { "no time", true, true, {} },
        { "negative time", true, true, -0.5 },
        { "time not a number", true, true, std::numeric_limits<double>::quiet_NaN() },
        { "time too large to count in hundredths", true, true, 1.0e8 },
        { "infinite time", true, true, std::numeric_limits<double>::infinity() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startWith ("line");
        panel->lyricsEditor.setCaretPosition (2);
        // The position is set first and taken away afterwards, because setting it again would
        // bring it back. Attachment is set in each pass, so the first case's missing play head
        // does not carry over.
        playHead.set (true, c.time);

        if (! c.hasPosition)
            playHead.setNoPosition();

        playHead.setAttached (c.hasPlayHead);

        panel->insertTimeButton.triggerClick();
        EXPECT_TRUE (deliverPendingMessages());

        EXPECT_EQ (panel->lyricsEditor.getText(), "line");
        EXPECT_EQ (processor.settings.read().rawLyricText, "line");
        EXPECT_EQ (panel->lyricsEditor.getCaretPosition(), 2);
    }
}
