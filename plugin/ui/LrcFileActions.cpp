/*
 * Carries a load or a save through a chain of callbacks, each dialog handing its answer to the
 * next step. Loading goes from askToLoad through the chooser to load, then loadText, with a
 * question about the encoding or the conversion where one is needed, and ends in apply, where the
 * settings receive the new text. Saving goes from the chooser to save, which settles the file
 * name, and on to write. A method that opens a dialog returns before it is answered, so whatever
 * depends on the answer belongs in the callback. The callbacks that come back to this object hold
 * a weak reference to it, since it can be destroyed while a dialog is open.
 */
#include "LrcFileActions.h"

#include "EncodingQuestion.h"
#include "LrcFile.h"
#include "LrcFileMessages.h"
#include "OwnFileDialog.h"

// The processor and the component are kept as references, so both must outlive this object.
LrcFileActions::LrcFileActions (TamberlinAudioProcessor& p, juce::Component& over, std::function<void()> loaded)
    : processor (p),
      dialogsOver (over),
      onLoaded (std::move (loaded))
{
}

void LrcFileActions::showWarning (const juce::String& title, const juce::String& message)
{
    // The null callback means nothing waits for the warning to be closed: the caller carries on at
    // once.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withAssociatedComponent (&dialogsOver),
                                  nullptr);
}

LrcFileActions::~LrcFileActions() = default;

void LrcFileActions::askToLoad()
{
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
                                      .withAssociatedComponent (&dialogsOver),
                                  [actions] (int result) {
                                      if (result != loadResult)
                                          return;

                                      // The wait is a second asynchronous step, so the weak
                                      // reference is tested when it ends: the object can also go
                                      // during these 150 ms.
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

// Loading and saving share this path; `use` is the member that receives the file, load or save. It
// runs only when a file was chosen, because a cancelled dialog of either kind gives juce::File().
void LrcFileActions::choose (const juce::String& title, int modeFlags, void (LrcFileActions::*use) (juce::File))
{
    juce::WeakReference<LrcFileActions> actions (this);
    // The file browser has to be told what may be selected; without the flag for directories,
    // folders can be opened but not chosen.
    const auto flags = modeFlags | juce::FileBrowserComponent::canSelectFiles;
    const auto chosen = [actions, use] (const juce::File& file) {
        if (actions != nullptr && file != juce::File())
            (actions.get()->*use) (file);
    };

    // The desktop's own dialog is placed by its window manager.
    if (! useNativeDialogs || ! juce::FileChooser::isPlatformDialogAvailable())
    {
        OwnFileDialog::launch (title, flags, "*.lrc", dialogsOver, chosen);
        return;
    }

    // The callback holds a share of the chooser it belongs to. A chooser has to live until its
    // dialog is answered, and this local pointer alone would destroy it as soon as the method
    // returned.
    auto chooser = std::make_shared<juce::FileChooser> (title, juce::File(), "*.lrc", true);
    chooser->launchAsync (flags, [chooser, chosen] (const juce::FileChooser& fileChooser) { chosen (fileChooser.getResult()); });
}

void LrcFileActions::load (juce::File file)
{
    // A reading has either a text or a failure; a text that comes with an encoding name still
    // needs the singer's agreement.
    const auto reading = LrcFile::read (file);

    if (! reading.text.has_value())
    {
        showWarning ("Load LRC File", LrcFileMessages::readingFailure (reading, file));
        return;
    }

    // A legacy encoding was guessed: the singer sees what it reads as, and may choose another,
    // before anything changes.
    if (reading.encoding.isNotEmpty())
    {
        juce::WeakReference<LrcFileActions> actions (this);
        // The file is captured by value for the warning, as this call's parameter is gone by the
        // time the answer comes.
        EncodingQuestion::ask (reading, dialogsOver, [actions, file] (LrcFile::Reading chosen) {
            if (actions == nullptr)
                return;

            // The encoding the singer picks can fail to decode the file too, so the answer is
            // checked like the first reading.
            if (chosen.text.has_value())
                actions->loadText (std::move (*chosen.text));
            else
                actions->showWarning ("Load LRC File", LrcFileMessages::readingFailure (chosen, file));
        });

        return;
    }

    loadText (std::move (*reading.text));
}

void LrcFileActions::loadText (juce::String text)
{
    // One pass settles it for a text in the plug-in's own form, which loads as it always has.
    if (! LrcConversion::isNeeded (text))
    {
        apply (text);
        return;
    }

    // Converting has to come before the next line, which moves the text away. Both versions go to
    // the question, so either answer can be applied without reading the file again.
    auto conversion = LrcConversion::convert (text);
    askToConvert (std::move (text), std::move (conversion));
}

void LrcFileActions::askToConvert (juce::String asItIs, LrcConversion::Conversion conversion)
{
    // The numbers are those JUCE gives the buttons of a three-button alert: 1 for the first, 2 for
    // the second and 0 for the last or for a dismissal.
    enum Answer
    {
        cancel = 0,
        convert = 1,
        loadAsItIs = 2
    };

    // Made as JUCE makes its questions, so that it looks like the others, with Return for
    // "Convert" as well. A text too large converted can only be taken as it is.
    const auto convertible = ! conversion.survey.tooLargeToConvert;
    std::unique_ptr<juce::AlertWindow> question (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        "Convert LRC File", LrcFileMessages::conversion (conversion.survey), convertible ? "Convert" : "Load As It Is",
        convertible ? "Load As It Is" : "Cancel", "Cancel", juce::MessageBoxIconType::WarningIcon, convertible ? 3 : 2, &dialogsOver));

    // The alert's buttons are its child components and are told apart by their text, so the label
    // compared here must match the one passed above. Without a "Convert" button no shortcut is
    // added.
    for (auto* child : question->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Convert")
            button->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));

    juce::WeakReference<LrcFileActions> actions (this);
    // Two buttons answer 1 for the first and 0 for the second, as a dismissed question does.
    auto answered = [actions, convertible, asItIs = std::move (asItIs), converted = std::move (conversion.text)] (int answer) {
        if (actions == nullptr || answer == cancel)
            return;

        // With two buttons "Load As It Is" is the first and answers 1, the value of `convert`;
        // testing `convertible` as well makes that answer load the text unconverted.
        actions->apply (answer == convert && convertible ? converted : asItIs);
    };

    // The last argument makes JUCE delete the window once it is dismissed, so the unique_ptr has
    // to let go of it afterwards; otherwise the question would be destroyed when this method
    // returns.
    question->enterModalState (true, juce::ModalCallbackFunction::create (std::move (answered)), true);
    question.release();
}

void LrcFileActions::apply (const juce::String& text)
{
    // The settings change before onLoaded runs, so a listener that reads them there finds the new
    // text.
    processor.settings.loadLyricText (text);

    if (onLoaded)
        onLoaded();
}

void LrcFileActions::save (juce::File chosen)
{
    // The extension is replaced, not appended: "song.txt" and "song.v2" both become "song.lrc",
    // while "song.LRC" stays as it is.
    const auto file = LrcFile::withLrcExtension (chosen);

    // An unchanged name was already covered by the chooser's own overwrite warning, and a changed
    // name that does not exist yet has nothing to overwrite.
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
                                      .withAssociatedComponent (&dialogsOver),
                                  [actions, file] (int result) {
                                      if (result == overwriteResult && actions != nullptr)
                                          actions->write (file);
                                  });
}

void LrcFileActions::write (const juce::File& file)
{
    // The text is read from the settings only now, after the dialogs, so the file gets the lyrics
    // as they stand at the moment of writing.
    if (! LrcFile::write (file, processor.settings.read().rawLyricText))
        showWarning ("Save LRC File", "Couldn't write to \"" + file.getFullPathName() + "\".");
}
