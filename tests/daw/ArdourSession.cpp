/*
 * Runs Ardour on a session below a temporary root folder and reads or replaces the plug-in state
 * in the files it saves. The constructor lays out the folders and links in the bundle under test;
 * create then runs the script that makes the session, and reopen runs another on the same folder.
 * Between runs, readPluginBlock and writePluginBlock find the processor in the session XML, then
 * follow LV2 state to a separate state.ttl file, or decode VST3 state from a chunk in the XML
 * itself. Without a readable session file the first gives an empty block and the second false.
 */
#include "ArdourSession.h"

namespace tamberlin::test
{
namespace
{
const juce::File scripts { TAMBERLIN_SOURCE_DIR "/tests/daw" };
const juce::File vst3Scanner { "/usr/lib/ardour7/ardour-vst3-scanner" };

// Only an Ardour that hangs takes this long; the scripts wait for conditions of their own.
constexpr int ceilingMs = 180000;

/** The plug-in's own block at the start of what a plug-in wrapper stored: its length field
    says how long it is, and JUCE's VST3 wrapper adds bytes of its own after it. */
juce::MemoryBlock trimmedBlock (const juce::MemoryBlock& data)
{
    if (data.getSize() < 9)
        return {};

    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data.getData(), 4));
    // The length field leaves nine bytes uncounted, among them the four before it and its own
    // four: a length of 100 gives a block of 109 bytes. jmin keeps a length larger than the data
    // from reading past its end.
    return juce::MemoryBlock (data.getData(), juce::jmin ((size_t) length + 9, data.getSize()));
}

/**
    Ardour's VST3 chunk: a preset-file layout. "VST3", a version, the class ID as 32 characters,
    then the offset of a list that names each chunk of data ("Comp": the component's state,
    "Cont": the controller's) with its offset and size.
*/
struct Vst3Preset
{
    // The first 40 bytes (4 + 4 + 32), kept as they came, so that write can put them back without
    // interpreting the version or class ID.
    juce::MemoryBlock header;
    std::vector<std::pair<juce::String, juce::MemoryBlock>> chunks;

    // Gives nothing when the data does not have this layout. The chunks are copied, so the result
    // does not depend on `data` afterwards.
    static std::optional<Vst3Preset> read (const juce::MemoryBlock& data)
    {
        juce::MemoryInputStream in (data, false);
        Vst3Preset preset;

        // 48 is the 40-byte header and the eight bytes of the list's offset.
        if (data.getSize() < 48 || data.toString().substring (0, 4) != "VST3")
            return {};

        preset.header = juce::MemoryBlock (data.getData(), 40);
        in.setPosition (40);
        const auto listOffset = in.readInt64();

        // The list cannot start inside the header, and its name and count need eight bytes.
        if (listOffset < 48 || listOffset + 8 > (juce::int64) data.getSize())
            return {};

        in.setPosition (listOffset);
        char id[5] = {};
        in.read (id, 4);
        const auto count = in.readInt();

        if (juce::String (id) != "List" || count < 0)
            return {};

        for (int i = 0; i < count; ++i)
        {
            in.read (id, 4);
            const auto offset = in.readInt64();
            const auto size = in.readInt64();

            if (offset < 0 || size < 0 || offset + size > (juce::int64) data.getSize())
                return {};

            preset.chunks.emplace_back (juce::String (id, 4), juce::MemoryBlock (juce::addBytesToPointer (data.getData(), offset), (size_t) size));
        }

        return preset;
    }

    // The pointer leads into `chunks`, so a caller can replace a chunk in place. It gives the
    // first chunk of that name, or null.
    juce::MemoryBlock* find (const juce::String& id)
    {
        for (auto& chunk : chunks)
            if (chunk.first == id)
                return &chunk.second;

        return nullptr;
    }

    // Works out every offset afresh, since a replaced chunk may have another size. With chunks of
    // 100 and 20 bytes, they start at 48 and 148 and the list at 168.
    juce::MemoryBlock write() const
    {
        juce::MemoryOutputStream out;
        out.write (header.getData(), header.getSize());

        // The list's offset stands before the chunks, so their sizes are added up before any of
        // them is written.
        juce::int64 offset = 48;

        for (const auto& chunk : chunks)
            offset += (juce::int64) chunk.second.getSize();

        out.writeInt64 (offset);
        std::vector<juce::int64> offsets;

        for (const auto& chunk : chunks)
        {
            offsets.push_back ((juce::int64) out.getPosition());
            out.write (chunk.second.getData(), chunk.second.getSize());
        }

        out.write ("List", 4);
        out.writeInt ((int) chunks.size());

        for (size_t i = 0; i < chunks.size(); ++i)
        {
            out.write (chunks[i].first.toRawUTF8(), 4);
            out.writeInt64 (offsets[i]);
            out.writeInt64 ((juce::int64) chunks[i].second.getSize());
        }

        return out.getMemoryBlock();
    }
};

/** Where the LV2 wrapper's encoded block stands in a state.ttl: the literal after its key. */
juce::Range<int> lv2Literal (const juce::String& turtle)
{
    // A failed search gives -1, which the next steps hand on until the range is empty. In
    // `:StateString> "QUJD"` the quotes are at 14 and 19, so the range is 15 to 19, the end
    // excluded. An empty literal looks the same as a missing one.
    const auto key = turtle.indexOf (":StateString>");
    const auto open = key < 0 ? -1 : turtle.indexOfChar (key, '"');
    const auto close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');
    return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
}
} // namespace

// The value of the first line that starts with the label: "blocks: 12" gives 12 for "blocks". -1
// means that no line has the label.
juce::int64 ArdourSession::Run::number (const juce::String& label) const
{
    juce::StringArray lines;
    lines.addLines (output);

    for (const auto& line : lines)
        if (line.startsWith (label + ": "))
            return line.fromFirstOccurrenceOf (": ", false, false).getLargeIntValue();

    return -1;
}

bool ArdourSession::isAvailable()
{
    return juce::File ("/usr/bin/ardour7-lua").existsAsFile() && vst3Scanner.existsAsFile();
}

// The folders are derived from root, so the class has to declare root before them.
ArdourSession::ArdourSession (const juce::String& f, const juce::File& b)
    : format (f),
      bundle (b),
      home (root.getFile().getChildFile ("home")),
      lv2Folder (root.getFile().getChildFile ("lv2")),
      sessionFolder (root.getFile().getChildFile ("session"))
{
    // An empty marker file: Ardour then skips the set-up it runs on a first start.
    home.getChildFile (".config/ardour7/.a7").create();
    home.getChildFile (".config/ardour7/scripts").createDirectory();
    scripts.getChildFile ("tamberlin_probe.lua").copyFileTo (home.getChildFile (".config/ardour7/scripts/tamberlin_probe.lua"));

    // Ardour looks for VST3 bundles in ~/.vst3 and for LV2 bundles on LV2_PATH, which here holds
    // only the one under test.
    const auto link = format == "LV2" ? lv2Folder.getChildFile ("Tamberlin.lv2") : home.getChildFile (".vst3/Tamberlin.vst3");
    link.getParentDirectory().createDirectory();
    bundle.createSymbolicLink (link, true);
    // For LV2 this folder exists by now. For VST3 it is made empty, so that LV2_PATH names a
    // folder without bundles.
    lv2Folder.createDirectory();
}

ArdourSession::~ArdourSession()
{
    // JUCE's recursive delete does not follow symbolic links by default, so the bundle behind the
    // link stays.
    root.getFile().deleteRecursively();
}

ArdourSession::Run ArdourSession::runArdour (const juce::StringArray& command) const
{
    // Ardour prints a great deal, so its output is read as it comes, which ends only when Ardour
    // does: timeout(1) ends it at the ceiling, and kills it if it will not end.
    juce::StringArray withEnvironment { "timeout", "--kill-after=10", juce::String (ceilingMs / 1000),
                                        "env", "HOME=" + home.getFullPathName(), "LV2_PATH=" + lv2Folder.getFullPathName(),
                                        "LD_LIBRARY_PATH=/usr/lib/ardour7" };
    // timeout starts env, which starts the command, so the variables reach only this child and the
    // test program's own environment stays as it is.
    withEnvironment.addArray (command);

    Run run;
    juce::ChildProcess process;

    if (! process.start (withEnvironment))
    {
        run.output = "could not start " + command[0];
        return run;
    }

    run.output = process.readAllProcessOutput();
    // An exit code of 0 is not enough: the output must also hold "saved" and no "Error:", so a
    // script that fails but exits normally still counts as failed.
    run.succeeded = process.waitForProcessToFinish (ceilingMs) && process.getExitCode() == 0
                    && ! run.output.contains ("Error:") && run.output.contains ("saved");
    return run;
}

ArdourSession::Run ArdourSession::create()
{
    if (format == "VST3")
    {
        // Ardour knows VST3 plug-ins only from its scan cache.
        const auto scan = runArdour ({ vst3Scanner.getFullPathName(), "-f", home.getChildFile (".vst3/Tamberlin.vst3").getFullPathName() });

        // Judged by the scanner's output instead of `succeeded`, which also asks for the word
        // "saved".
        if (! scan.output.contains ("Found Plugin: Tamberlin"))
            return { false, "the VST3 scan did not find Tamberlin:\n" + scan.output };
    }

    return runArdour ({ "ardour7-lua", scripts.getChildFile ("create-session.lua").getFullPathName(), sessionFolder.getFullPathName(), name, format });
}

ArdourSession::Run ArdourSession::reopen()
{
    return runArdour ({ "ardour7-lua", scripts.getChildFile ("reopen-session.lua").getFullPathName(), sessionFolder.getFullPathName(), name });
}

// Null when the file is missing or does not parse. The caller owns the tree and must keep it while
// it uses an element found in it.
std::unique_ptr<juce::XmlElement> ArdourSession::readSession() const
{
    return juce::parseXML (sessionFolder.getChildFile (name + ".ardour"));
}

juce::XmlElement* ArdourSession::findTamberlin (juce::XmlElement& session) const
{
    // The comparison below is case-sensitive, and the session's type attribute is in lower case:
    // "VST3" is looked for as "vst3".
    const auto type = format.toLowerCase();
    // Depth first, and the first match wins. The lambda calls itself, which needs a named
    // std::function type instead of auto.
    std::function<juce::XmlElement*(juce::XmlElement&)> search = [&] (juce::XmlElement& element) -> juce::XmlElement* {
        if (element.hasTagName ("Processor") && element.getStringAttribute ("type") == type && element.getStringAttribute ("name") == "Tamberlin")
            return &element;

        for (auto* child : element.getChildIterator())
            if (auto* found = search (*child))
                return found;

        return nullptr;
    };

    return search (session);
}

juce::File ArdourSession::lv2StateFile (juce::XmlElement& processor) const
{
    auto* lv2Element = processor.getChildByName ("lv2");

    if (lv2Element == nullptr || ! lv2Element->hasAttribute ("state-dir"))
        return {};

    // An id of 120 and a state-dir of "state1" lead to plugins/120/state1/state.ttl in the session
    // folder.
    return sessionFolder.getChildFile ("plugins").getChildFile (processor.getStringAttribute ("id")).getChildFile (lv2Element->getStringAttribute ("state-dir")).getChildFile ("state.ttl");
}

// Any step that fails leaves `data` empty, and trimmedBlock turns that into an empty block, so
// callers have one case to check.
juce::MemoryBlock ArdourSession::readPluginBlock() const
{
    const auto session = readSession();
    auto* processor = session != nullptr ? findTamberlin (*session) : nullptr;

    if (processor == nullptr)
        return {};

    juce::MemoryBlock data;

    if (format == "LV2")
    {
        const auto turtle = lv2StateFile (*processor).loadFileAsString();
        const auto literal = lv2Literal (turtle);

        // MemoryBlock's own text form, a byte count, a dot and JUCE's encoding, is not standard
        // Base64. The VST3 chunk below is, hence the two different decoders.
        if (! literal.isEmpty())
            data.fromBase64Encoding (turtle.substring (literal.getStart(), literal.getEnd()));
    }
    else if (auto* chunk = processor->getChildByName ("vst3") != nullptr ? processor->getChildByName ("vst3")->getChildByName ("chunk") : nullptr)
    {
        juce::MemoryOutputStream decoded;

        if (juce::Base64::convertFromBase64 (decoded, chunk->getAllSubText().trim()))
            if (auto preset = Vst3Preset::read (decoded.getMemoryBlock()))
                if (auto* component = preset->find ("Comp"))
                    data = *component;
    }

    return trimmedBlock (data);
}

// The block replaces all that was stored, so bytes a wrapper had added after the old one are not
// carried over. Ardour sees the change when it next loads the session.
bool ArdourSession::writePluginBlock (const juce::MemoryBlock& pluginBlock) const
{
    auto session = readSession();
    auto* processor = session != nullptr ? findTamberlin (*session) : nullptr;

    if (processor == nullptr)
        return false;

    if (format == "LV2")
    {
        const auto file = lv2StateFile (*processor);
        auto turtle = file.loadFileAsString();
        const auto literal = lv2Literal (turtle);

        // Only state.ttl changes for LV2; the session file stays as it is.
        return ! literal.isEmpty() && file.replaceWithText (turtle.replaceSection (literal.getStart(), literal.getLength(), pluginBlock.toBase64Encoding()));
    }

    auto* vst3Element = processor->getChildByName ("vst3");
    auto* chunk = vst3Element != nullptr ? vst3Element->getChildByName ("chunk") : nullptr;
    juce::MemoryOutputStream decoded;

    if (chunk == nullptr || ! juce::Base64::convertFromBase64 (decoded, chunk->getAllSubText().trim()))
        return false;

    auto preset = Vst3Preset::read (decoded.getMemoryBlock());
    // Points into `preset`, so the assignment below changes what preset->write() gives.
    auto* component = preset.has_value() ? preset->find ("Comp") : nullptr;

    if (component == nullptr)
        return false;

    *component = pluginBlock;
    // addTextElement appends, so the old text has to go first or both encodings would stand in the
    // chunk.
    chunk->deleteAllTextElements();
    chunk->addTextElement (juce::Base64::toBase64 (preset->write().getData(), preset->write().getSize()));
    return session->writeTo (sessionFolder.getChildFile (name + ".ardour"));
}
} // namespace tamberlin::test
