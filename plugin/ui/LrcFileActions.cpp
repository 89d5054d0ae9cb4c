/*
 * Carries lyric text between .lrc files and the processor's settings through a chain of
 * asynchronous dialogs. Loading goes from a question to a chooser and then into the settings;
 * saving goes from a chooser, through a second overwrite question when the extension changed the
 * name, to the disk. Every dialog outlives the method that opens it, so the callbacks that go on
 * to use this object hold it by weak reference and check that first.
 */
#include "LrcFileActions.h"

#include "LrcFile.h"

namespace
{
// Returns at once without waiting for the button; the null callback means that nothing follows the
// OK.
void showFileWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withAssociatedComponent (nullptr),
                                  nullptr);
}
} // namespace

LrcFileActions::LrcFileActions (TamberlinAudioProcessor& p, std::function<void()> loaded)
    : processor (p),
      onLoaded (std::move (loaded))
{
}

LrcFileActions::~LrcFileActions() = default;

void LrcFileActions::askToLoad()
{
    // The master reference inside this object is cleared on destruction, which turns this copy and
    // those captured from it into null.
    juce::WeakReference<LrcFileActions> actions (this);

    // With two buttons, JUCE returns 1 for the first ("Load") and 0 for the last ("Cancel"), as
    // it does for a dismissed dialog.
    constexpr int loadResult = 1;

    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Load LRC File")
                                      .withMessage ("Loading a file will replace the current lyric text and metadata. This cannot be undone. Continue?")
                                      .withButton ("Load")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (nullptr),
                                  [actions] (int result) {
                                      if (result != loadResult)
                                          return;

                                      // The object is checked when the delay ends and not when the
                                      // button is pressed, because it can be destroyed during the
                                      // 150 ms as well as while the question is open.
                                      juce::Timer::callAfterDelay (150, [actions] {
                                          if (actions != nullptr)
                                              actions->chooseFileToLoad();
                                      });
                                  });
}

void LrcFileActions::chooseFileToLoad()
{
    choose ("Load LRC File", juce::FileBrowserComponent::openMode, &LrcFileActions::load);
}

void LrcFileActions::chooseFileToSave()
{
    choose ("Save LRC File", juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting, &LrcFileActions::save);
}

// Shared by loading and saving: `use` is the member function that receives the chosen file, called
// only if this object still exists.
void LrcFileActions::choose (const juce::String& title, int modeFlags, void (LrcFileActions::*use) (juce::File))
{
    // The callback captures this shared pointer, which keeps the chooser alive after the method
    // returns. Held only by a local variable, it would be destroyed here and its dialog with it.
    auto chooser = std::make_shared<juce::FileChooser> (title, juce::File(), "*.lrc", useNativeDialogs);
    juce::WeakReference<LrcFileActions> actions (this);

    chooser->launchAsync (modeFlags | juce::FileBrowserComponent::canSelectFiles, [chooser, actions, use] (const juce::FileChooser& fileChooser) {
        const auto file = fileChooser.getResult();

        // A cancelled chooser gives a default File, which must not reach load or save.
        if (actions != nullptr && file != juce::File())
            (actions.get()->*use) (file);
    });
}

void LrcFileActions::load (juce::File file)
{
    const auto reading = LrcFile::read (file);

    if (! reading.text.has_value())
    {
        showFileWarning ("Load LRC File", LrcFile::describe (reading.failure, file));
        return;
    }

    // The settings are replaced before onLoaded runs, so whatever it refreshes from them sees the
    // new text. An unreadable file has returned by now and leaves them untouched.
    processor.settings.loadLyricText (*reading.text);

    // An empty function is allowed and means that nobody needs telling.
    if (onLoaded)
        onLoaded();
}

void LrcFileActions::save (juce::File chosen)
{
    const auto file = LrcFile::withLrcExtension (chosen);

    // Choosing "song.lrc" leaves the name unchanged, so it is written without a second question.
    // Choosing "song.txt" gives "song.lrc": that is written at once if no such file exists,
    // otherwise the question below comes first.
    if (file == chosen || ! file.exists())
    {
        write (file);
        return;
    }

    // The chooser asked about the name as typed, not about the one the extension made of it.
    juce::WeakReference<LrcFileActions> actions (this);
    constexpr int overwriteResult = 1;

    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("File already exists")
                                      .withMessage ("There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?")
                                      .withButton ("Overwrite")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (nullptr),
                                  [actions, file] (int result) {
                                      // The file is captured by value since the dialog is answered
                                      // after save has returned. Cancelling or dismissing gives 0,
                                      // and nothing is written.
                                      if (result == overwriteResult && actions != nullptr)
                                          actions->write (file);
                                  });
}

void LrcFileActions::write (const juce::File& file)
{
    // The lyric text is read only now, after the dialogs, so changes made to it while they were
    // open are saved too.
    if (! LrcFile::write (file, processor.settings.read().rawLyricText))
        showFileWarning ("Save LRC File", "Couldn't write to \"" + file.getFullPathName() + "\".");
}
