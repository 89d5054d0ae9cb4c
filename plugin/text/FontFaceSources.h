#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/**
    Where the faces of JUCE 7's Linux typeface list come from, found as JUCE finds them: in the
    folders fonts.conf names, in the kinds of file JUCE reads, under FreeType's names. JUCE
    opens every font file; fontconfig's cache knows each face's file, index and names without
    opening one, so the faces are read from there, and from the files only where fontconfig
    cannot be loaded or lists a variable font (whose instances it names in its own way).
*/
struct FontFaceSources
{
    /** Where the faces are read from: fontconfig's cache, or every font file, as JUCE reads them. */
    enum class Source
    {
        fontconfigCache,
        fontFiles
    };

    /** A face: its file and index there, and its names as FreeType gives them. Read from a file,
        it has FreeType's fixed-width flag too, which fontconfig's cache lacks. */
    struct Face
    {
        juce::File file;
        int index = 0;
        juce::String family, style;
        std::optional<bool> monospaced;
    };

    /** Every outline face JUCE would list, in no particular order. */
    static std::vector<Face> read (Source source);

    /** Reads FreeType's fixed-width flag from the files, for as long as it lives. */
    class FixedWidthFlags
    {
    public:
        FixedWidthFlags();
        ~FixedWidthFlags();

        /** The flag of a face; false for one that cannot be opened. */
        bool of (const juce::File& file, int index) const;

    private:
        void* library = nullptr;

        FixedWidthFlags (const FixedWidthFlags&) = delete;
        FixedWidthFlags& operator= (const FixedWidthFlags&) = delete;
    };
};
