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

TEST (FontScan, AWindowsLifeOpensOnlyTheFontFilesItDrawsWith)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // The default font; a family of its own file; a family in a font collection, which JUCE's
    // own list lacks.
    for (const auto& family : { juce::Font::getDefaultSansSerifFontName(), juce::String ("DejaVu Serif"), juce::String ("WenQuanYi Micro Hei") })
    {
        SCOPED_TRACE (family.toStdString());

        // Each from the start in a process of its own, where no text has been drawn.
        EXPECT_EXIT (
            {
                const auto opened = fontFilesOpenedByAWindowsLife (family);
                std::fprintf (stderr, "font files opened: %d\n", opened);

                for (const auto& file : fontFilesOpened())
                    std::fprintf (stderr, "  %s\n", file.c_str());

                std::exit (opened >= 0 && opened <= 8 ? 0 : 1);
            },
            ::testing::ExitedWithCode (0), "font files opened: ");
    }
}
