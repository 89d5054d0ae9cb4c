#pragma once

#include "ParsedLyrics.h"
#include "StateCodec.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

/**
    The nine settings the user makes and the lyric model parsed from the text, with one owner.

    Hosts may make their state calls on any thread while the window edits. Every read is a copy
    made under a short lock, and every change is one of the operations below: each parses a new
    text first, outside the lock, then swaps the result in under it and advances the generation,
    so that a host's state call never waits for a parse. A change the window makes
    can be refused when the host restored a state since the window last read one, so that a
    restore is never overwritten by the text it replaced.

    Every change but a restore is reported through `onChange`, so that the host learns the
    project changed: the host knows its own restores.
*/
class SettingsStore
{
public:
    /** A consistent copy of the settings. */
    struct Snapshot : StateCodec::Settings
    {
        /** The lyric model of `rawLyricText`, shared between copies. */
        std::shared_ptr<const ParsedLyrics> parsedLyrics;

        /** Advances with every change. */
        juce::uint32 generation = 0;

        /** Advances with every restore that changed a setting. */
        juce::uint32 restores = 0;
    };

    /** The restore count of the copy a change is based on: the change is refused when a restore
        has happened since. Without one the change is always made. */
    using UnlessRestoredSince = std::optional<juce::uint32>;

    /** How the lyric text is read: LyricParser::parse, or a stand-in a test watches. */
    using Parser = std::function<ParsedLyrics (const juce::String&)>;

    explicit SettingsStore (Parser parser = {});

    /** A copy of the settings as they are now. */
    Snapshot read() const;

    /** How many restores have changed a setting, without copying the settings. */
    juce::uint32 countRestores() const;

    /** The generation a copy made now would have, without copying the settings: a reader that
        holds the copy of that generation need make no other. */
    juce::uint32 currentGeneration() const;

    /** A new lyric text, typed or stamped: the song fields take the tag values it holds and keep
        theirs where it holds none. False when refused. */
    bool setLyricText (const juce::String& text, UnlessRestoredSince unlessRestoredSince = {});

    /** A song field edited (`tag` "ti", "ar" or "al"): the line the parser reads the tag's value
        from is rewritten to hold `value`, and the field holds it, empty included. False when
        refused. */
    bool setSongInfo (const juce::String& tag, const juce::String& value, UnlessRestoredSince unlessRestoredSince = {});

    /** A file's text loaded: the song fields take the file's own values, empty where it has none. */
    void loadLyricText (const juce::String& text);

    /** One setting stored as it is; the lyric text is re-parsed as by setLyricText. False when
        refused. */
    template <typename Value>
    bool set (Value StateCodec::Settings::*setting, const typename std::decay<Value>::type& value, UnlessRestoredSince unlessRestoredSince = {})
    {
        if constexpr (std::is_same_v<Value, juce::String>)
            if (setting == &StateCodec::Settings::rawLyricText)
                return setLyricText (value, unlessRestoredSince);

        return change (unlessRestoredSince, [&] { current.*setting = value; });
    }

    /** A host's restore over the settings; true when it changed one. */
    bool restore (const StateCodec::Restored& restored);

    /** Called after each operation but restore that changed a setting, on the thread that made
        the change and outside the lock. Set it before the store is shared. */
    std::function<void()> onChange;

private:
    using Parsed = std::shared_ptr<const ParsedLyrics>;

    bool refused (UnlessRestoredSince unlessRestoredSince) const noexcept;
    Parsed parse (const juce::String& text) const;

    /** Under the lock: takes a parse of the current text, and the song information it holds. */
    void adopt (Parsed lyrics);

    /** Applies `edit` under the lock unless refused, advances the generation and reports a
        change; false when refused. */
    bool change (UnlessRestoredSince unlessRestoredSince, const std::function<void()>& edit);

    const Parser parser;
    juce::CriticalSection lock;
    StateCodec::Settings current;
    Parsed parsed;
    juce::uint32 generation = 0;
    juce::uint32 restores = 0;
};
