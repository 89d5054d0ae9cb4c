/*
 * Holds one settings record beside the lyric model parsed from its text, and changes both under
 * one lock. setLyricText and loadLyricText parse first, then hand change() an edit to run;
 * setSongInfo loops on its own because its new text is made from the current one; restore takes
 * the lock itself and reports nothing. The two counts, moved under the same lock, tell callers
 * whether a copy they hold is outdated.
 */
#include "SettingsStore.h"

#include "FontSizeEntry.h"
#include "LyricParser.h"
#include "SongInfoTags.h"

// The model starts as an empty one rather than null, so a copy read before any text is set can be
// dereferenced.
SettingsStore::SettingsStore (Parser p)
    : parser (p != nullptr ? std::move (p) : Parser (LyricParser::parse)),
      parsed (std::make_shared<const ParsedLyrics>())
{
    current.fontFamily = juce::Font::getDefaultSansSerifFontName();
    current.fontColour = juce::Colour (0xffe0e0e0);
    current.editFontSize = FontSizeEntry::defaultSize;
    current.textEditorBackgroundColour = juce::Colour (0xff1e1e1e);
    current.displayBackgroundColour = juce::Colour (0xff000000);
}

SettingsStore::Snapshot SettingsStore::read() const
{
    const juce::ScopedLock sl (lock);

    Snapshot copy;
    // Fills only the base part of the copy; the model and both counts follow under the same lock,
    // so they belong to these settings.
    static_cast<StateCodec::Settings&> (copy) = current;
    copy.parsedLyrics = parsed;
    copy.generation = generation;
    copy.restores = restores;
    return copy;
}

juce::uint32 SettingsStore::currentGeneration() const
{
    const juce::ScopedLock sl (lock);
    return generation;
}

juce::uint32 SettingsStore::countRestores() const
{
    const juce::ScopedLock sl (lock);
    return restores;
}

// Call with the lock held. A caller whose copy had restore count 3 is refused once a restore makes
// it 4; an empty argument is never refused.
bool SettingsStore::refused (UnlessRestoredSince unlessRestoredSince) const noexcept
{
    return unlessRestoredSince.has_value() && *unlessRestoredSince != restores;
}

SettingsStore::Parsed SettingsStore::parse (const juce::String& text) const
{
    return std::make_shared<const ParsedLyrics> (parser (text));
}

void SettingsStore::adopt (Parsed lyrics)
{
    if (lyrics->title.isNotEmpty())
        current.editableTitle = lyrics->title;

    if (lyrics->artist.isNotEmpty())
        current.editableArtist = lyrics->artist;

    if (lyrics->album.isNotEmpty())
        current.editableAlbum = lyrics->album;

    parsed = std::move (lyrics);
}

bool SettingsStore::change (UnlessRestoredSince unlessRestoredSince, const std::function<void()>& edit)
{
    bool changed = false;

    {
        const juce::ScopedLock sl (lock);

        if (refused (unlessRestoredSince))
            return false;

        const auto before = current;
        edit();
        changed = current != before;
        // Advances even when the edit left the settings equal, while onChange needs a real
        // difference.
        ++generation;
    }

    if (changed && onChange != nullptr)
        onChange();

    return true;
}

bool SettingsStore::setLyricText (const juce::String& text, UnlessRestoredSince unlessRestoredSince)
{
    const auto lyrics = parse (text);

    return change (unlessRestoredSince, [&] {
        current.rawLyricText = text;
        adopt (lyrics);
    });
}

bool SettingsStore::setSongInfo (const juce::String& tag, const juce::String& value, UnlessRestoredSince unlessRestoredSince)
{
    // The new text is made from the current one and parsed outside the lock; should another
    // change come in between, it is made again from that one.
    for (;;)
    {
        juce::String text;
        juce::uint32 seen = 0;

        {
            const juce::ScopedLock sl (lock);

            if (refused (unlessRestoredSince))
                return false;

            text = current.rawLyricText;
            seen = generation;
        }

        const auto newText = SongInfoTags::withTagLine (text, tag, value);
        const auto lyrics = parse (newText);
        bool changed = false;

        {
            const juce::ScopedLock sl (lock);

            // A restore may have come during the parse, so the first check is not enough.
            if (refused (unlessRestoredSince))
                return false;

            // Any change in between counts, not only one to the text: read at generation 7 and
            // found at 8, the loop starts over from the newer text.
            if (generation != seen)
                continue;

            const auto before = current;
            current.rawLyricText = newText;
            adopt (lyrics);

            // The field holds what the parser now reads, an emptied field included, which the
            // parse alone would leave at the old value.
            auto& field = tag == "ti" ? current.editableTitle : tag == "ar" ? current.editableArtist
                                                                            : current.editableAlbum;
            field = value;
            changed = current != before;
            ++generation;
        }

        if (changed && onChange != nullptr)
            onChange();

        return true;
    }
}

void SettingsStore::loadLyricText (const juce::String& text)
{
    const auto lyrics = parse (text);

    change ({}, [&] {
        current.rawLyricText = text;
        adopt (lyrics);

        // The file's song information replaces the last song's, empty where the file has none.
        current.editableTitle = parsed->title;
        // adopt has already put this file's model in `parsed`, so an empty value there clears the
        // old one here.
        current.editableArtist = parsed->artist;
        current.editableAlbum = parsed->album;
    });
}

bool SettingsStore::restore (const StateCodec::Restored& restored)
{
    // A restore replaces the text whole: it is parsed before the lock is taken.
    const auto lyrics = parse (restored.rawLyricText);
    const juce::ScopedLock sl (lock);

    const auto before = current;
    current = restored.over (before);
    // The model was parsed from the restored text, so the merged settings must hold that same text
    // or the two would disagree.
    jassert (current.rawLyricText == restored.rawLyricText);
    adopt (lyrics);

    // Neither count moves when nothing differs, so window edits based on an earlier copy are still
    // accepted.
    if (current == before)
        return false;

    ++generation;
    ++restores;
    return true;
}
