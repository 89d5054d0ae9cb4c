#pragma once

namespace tamberlin::test
{
/** The warnings Pango logs through GLib, a line it refuses among them, which would otherwise
    only reach the console. The program links GLib, which the Pango the plug-in loads shares. */
struct PangoWarnings
{
    /** From now on, counts each warning or error in Pango's log domain; with `fatal`, ends the
        program at the first, as a fuzz target must. */
    static void watch (bool fatal = false);

    /** How many were logged since watch(). */
    static int seen();
};
} // namespace tamberlin::test
