/*
 * Sits in front of GLib's default log writer and counts Pango's warnings, criticals and errors as
 * they pass. watch() zeroes the count and installs the writer, and seen() reads the count. Every
 * message, Pango's or not, is still handed on to the default writer.
 */
#include "PangoWarnings.h"

#include <juce_core/juce_core.h>

#include <glib.h>

#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<int> warnings { 0 };
bool endOnWarning = false;

// Pango logs structured: through GLib's writer, not the handlers of g_log_set_handler.
GLogWriterOutput write (GLogLevelFlags level, const GLogField* fields, gsize numFields, gpointer)
{
    const char* domain = "";

    // A negative length marks a null-terminated string, which g_strcmp0 below needs.
    for (gsize i = 0; i < numFields; ++i)
        if (g_strcmp0 (fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].length < 0)
            domain = static_cast<const char*> (fields[i].value);

    if (g_strcmp0 (domain, "Pango") == 0 && (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0)
    {
        ++warnings;

        if (endOnWarning)
        {
            // Written before the abort, which would otherwise end the program without showing the
            // message.
            g_log_writer_default (level, fields, numFields, nullptr);
            std::abort();
        }
    }

    return g_log_writer_default (level, fields, numFields, nullptr);
}
} // namespace

namespace tamberlin::test
{
void PangoWarnings::watch (bool fatal)
{
    warnings = 0;
    endOnWarning = fatal;
    // GLib takes a writer once in a process.
    static const auto installed = [] {
        g_log_set_writer_func (write, nullptr, nullptr);
        return true;
    }();
    juce::ignoreUnused (installed);
}

int PangoWarnings::seen()
{
    return warnings;
}
} // namespace tamberlin::test
