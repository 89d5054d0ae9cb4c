#include "SettingsStore.h"

#include "lyrics/FontSizeEntry.h"
#include "lyrics/LyricParser.h"
#include "lyrics/SongInfoTags.h"

SettingsStore::SettingsStore()
    : parsed (std::make_shared<const ParsedLyrics>())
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
    static_cast<StateCodec::Settings&> (copy) = current;
    copy.parsedLyrics = parsed;
    copy.generation = generation;
    copy.restores = restores;
    return copy;
}

juce::uint32 SettingsStore::countRestores() const
{
    const juce::ScopedLock sl (lock);
    return restores;
}

bool SettingsStore::refused (UnlessRestoredSince unlessRestoredSince) const noexcept
{
    return unlessRestoredSince.has_value() && *unlessRestoredSince != restores;
}

void SettingsStore::reparse()
{
    auto lyrics = std::make_shared<ParsedLyrics> (LyricParser::parse (current.rawLyricText));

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
        ++generation;
    }

    if (changed && onChange != nullptr)
        onChange();

    return true;
}

bool SettingsStore::setLyricText (const juce::String& text, UnlessRestoredSince unlessRestoredSince)
{
    return set (&StateCodec::Settings::rawLyricText, text, unlessRestoredSince);
}

bool SettingsStore::setSongInfo (const juce::String& tag, const juce::String& value, UnlessRestoredSince unlessRestoredSince)
{
    return change (unlessRestoredSince, [&] {
        current.rawLyricText = SongInfoTags::withTagLine (current.rawLyricText, tag, value);
        reparse();

        // The field holds what the parser now reads, an emptied field included, which the parse
        // alone would leave at the old value.
        auto& field = tag == "ti" ? current.editableTitle : tag == "ar" ? current.editableArtist
                                                                        : current.editableAlbum;
        field = value;
    });
}

void SettingsStore::loadLyricText (const juce::String& text)
{
    change ({}, [&] {
        current.rawLyricText = text;
        reparse();

        // The file's song information replaces the last song's, empty where the file has none.
        current.editableTitle = parsed->title;
        current.editableArtist = parsed->artist;
        current.editableAlbum = parsed->album;
    });
}

bool SettingsStore::restore (const StateCodec::Restored& restored)
{
    const juce::ScopedLock sl (lock);

    const auto before = current;
    current = restored.over (before);
    reparse();

    if (current == before)
        return false;

    ++generation;
    ++restores;
    return true;
}
