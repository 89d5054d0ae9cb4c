// JUCE 7.0.5 on Linux opens every font file the first time text is drawn, which takes the
// longer the more fonts are installed. A window of Tamberlin's opens only the font files it
// draws with: its typefaces are found in fontconfig's cache. The font files opened are counted
// here at FreeType's door, which every typeface in this program, JUCE's included, goes through.

#include "StageWindows.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace
{
std::mutex openedLock;
std::set<std::string> openedFiles;

std::set<std::string> fontFilesOpened()
{
    const std::lock_guard lock (openedLock);
    return openedFiles;
}
} // namespace

extern "C" FT_Error FT_New_Face (FT_Library library, const char* path, FT_Long index, FT_Face* face)
{
    {
        const std::lock_guard lock (openedLock);
        openedFiles.insert (path);
    }

    static const auto real = reinterpret_cast<decltype (&FT_New_Face)> (dlsym (RTLD_NEXT, "FT_New_Face"));
    return real (library, path, index, face);
}

namespace
{
/** Opens a window as a singer uses it, in this process, which has drawn no text before; how
    many font files that opened, or -1 when a step failed. */
int fontFilesOpenedByAWindowsLife (const juce::String& family)
{
    const juce::TemporaryFile settings;
    settings.getFile().createDirectory();
    setenv ("XDG_CONFIG_HOME", settings.getFile().getFullPathName().toRawUTF8(), 1);

    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (juce::String::fromUTF8 ("[ti:Caf\xc3\xa9]\n[00:01.00]Count us in, the road is dark\n[00:05.00]\xe6\x9c\x88\xe5\x85\x89\n"));
    processor.settings.set (&StateCodec::Settings::fontFamily, family);
    tamberlin::test::TestTransport playHead { processor };

    {
        TamberlinAudioProcessorEditor editor (processor);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        (void) editor.createComponentSnapshot (editor.getLocalBounds());

        // The font list, the display and the stage window.
        editor.getEditModeComponent().fontCombo.showPopup();
        juce::PopupMenu::dismissAllActiveMenus();
        editor.getEditModeComponent().setVisible (false);
        editor.getDisplayModeComponent().setVisible (true);
        playHead.set (true, 5.5);
        editor.getDisplayModeComponent().refreshFromProcessor();
        (void) editor.createComponentSnapshot (editor.getLocalBounds());
        editor.performMenuItem (TamberlinAudioProcessorEditor::stageWindowItem);

        auto* stage = editor.getStageWindow();

        if (stage == nullptr)
            return -1;

        stage->refresh();
        (void) stage->createComponentSnapshot (stage->getLocalBounds());
        editor.closeStageWindow();
    }

    settings.getFile().deleteRecursively();
    return (int) fontFilesOpened().size();
}
} // namespace

/** The test fonts' folder, added to the system's fonts as fontconfig sees them, with a cache
    of its own: for a process that has not loaded fontconfig yet. */
void addTheTestFonts (const juce::File& cache)
{
    const auto fixtures = juce::File (TAMBERLIN_SOURCE_DIR).getChildFile ("tests/fixtures/fonts");
    const auto config = cache.getChildFile ("fonts.conf");
    cache.createDirectory();
    config.replaceWithText ("<?xml version=\"1.0\"?>\n<fontconfig>\n<include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n<dir>"
                            + fixtures.getFullPathName() + "</dir>\n<cachedir>" + cache.getFullPathName() + "</cachedir>\n</fontconfig>\n");
    setenv ("FONTCONFIG_FILE", config.getFullPathName().toRawUTF8(), 1);
}

TEST (FontScan, AWindowsLifeOpensOnlyTheFontFilesItDrawsWith)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // The default font; a family of its own file; a family in a font collection (the test
    // fonts' own), which JUCE's own list lacks. Each must be drawn from its own file, or the
    // test has tested nothing: a part of the file's name that shows it.
    const std::pair<juce::String, const char*> families[] = {
        { juce::Font::getDefaultSansSerifFontName(), "" },
        { "DejaVu Serif", "DejaVuSerif" },
        { "Tamberlin Test Collection", "tests/fixtures/fonts/Collection.ttc" },
    };

    for (const auto& [family, itsFile] : families)
    {
        SCOPED_TRACE (family.toStdString());

        // Each from the start in a process of its own, where no text has been drawn.
        EXPECT_EXIT (
            {
                const juce::TemporaryFile cache;
                addTheTestFonts (cache.getFile());
                const auto opened = fontFilesOpenedByAWindowsLife (family);
                std::fprintf (stderr, "font files opened: %d\n", opened);
                auto drawnFromItsFile = *itsFile == 0;

                for (const auto& file : fontFilesOpened())
                {
                    std::fprintf (stderr, "  %s\n", file.c_str());
                    drawnFromItsFile = drawnFromItsFile || file.find (itsFile) != std::string::npos;
                }

                std::exit (opened >= 1 && opened <= 8 && drawnFromItsFile ? 0 : 1);
            },
            ::testing::ExitedWithCode (0), "font files opened: ");
    }
}
