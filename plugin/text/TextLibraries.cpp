#include "TextLibraries.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <type_traits>

namespace
{
struct LibraryState
{
    const char* soname;
    std::once_flag tried {};
    std::atomic<bool> loaded { false };
};

LibraryState libraries[] = {
#define TAMBERLIN_TEXT_LIBRARY(id, soname, package) { soname },
#define TAMBERLIN_TEXT_FUNCTION(id, result, name, parameters, arguments)
#include "TextLibraryList.h"
#undef TAMBERLIN_TEXT_LIBRARY
#undef TAMBERLIN_TEXT_FUNCTION
};

// Each function as the library has it, found when the library is loaded.
#define TAMBERLIN_TEXT_LIBRARY(id, soname, package)
#define TAMBERLIN_TEXT_FUNCTION(id, result, name, parameters, arguments) std::atomic<decltype (&::name)> real_##name { nullptr };
#include "TextLibraryList.h"
#undef TAMBERLIN_TEXT_LIBRARY
#undef TAMBERLIN_TEXT_FUNCTION

std::mutex failureLock;
std::string firstFailure;

void fail (const std::string& shortReason, const char* fullReason)
{
    std::fprintf (stderr, "Tamberlin draws text without its text libraries, as JUCE draws it alone: %s\n", fullReason);

    const std::lock_guard lock (failureLock);

    if (firstFailure.empty())
        firstFailure = shortReason;
}

bool load (TextLibraries::Library library)
{
    auto& state = libraries[library];

    std::call_once (state.tried, [&state, library] {
        // Never closed: see the class's notes.
        auto* handle = dlopen (state.soname, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            const auto* reason = dlerror();
            fail ("can't load " + std::string (state.soname), reason != nullptr ? reason : state.soname);
            return;
        }

        auto complete = true;

        // Every function is found now, so that none is found missing in the middle of a layout.
#define TAMBERLIN_TEXT_LIBRARY(id, soname, package)
#define TAMBERLIN_TEXT_FUNCTION(id, result, name, parameters, arguments)                                 \
    if (library == TextLibraries::id)                                                                    \
    {                                                                                                    \
        if (auto* found = dlsym (handle, #name))                                                         \
            real_##name.store (reinterpret_cast<decltype (&::name)> (found), std::memory_order_release); \
        else                                                                                             \
        {                                                                                                \
            const auto reason = std::string (state.soname) + " lacks " #name;                            \
            fail (reason, reason.c_str());                                                               \
            complete = false;                                                                            \
        }                                                                                                \
    }
#include "TextLibraryList.h"
#undef TAMBERLIN_TEXT_LIBRARY
#undef TAMBERLIN_TEXT_FUNCTION

        state.loaded.store (complete, std::memory_order_release);
    });

    return state.loaded.load (std::memory_order_acquire);
}
} // namespace

bool TextLibraries::available (std::initializer_list<Library> wanted)
{
    auto all = true;

    for (const auto library : wanted)
        all = load (library) && all;

    return all;
}

bool TextLibraries::allAvailable()
{
    return available ({
#define TAMBERLIN_TEXT_LIBRARY(id, soname, package) id,
#define TAMBERLIN_TEXT_FUNCTION(id, result, name, parameters, arguments)
#include "TextLibraryList.h"
#undef TAMBERLIN_TEXT_LIBRARY
#undef TAMBERLIN_TEXT_FUNCTION
    });
}

std::string TextLibraries::failure()
{
    const std::lock_guard lock (failureLock);
    return firstFailure;
}

void TextLibraries::useSonameForTesting (Library library, const char* soname)
{
    libraries[library].soname = soname;
}

namespace
{
/** What a forwarder answers when its library is not there: nothing, a null pointer, a zero. */
template <typename Result>
Result nothing()
{
    if constexpr (std::is_same_v<Result, FcResult>)
        return FcResultNoMatch;
    else if constexpr (! std::is_void_v<Result>)
        return Result {};
}
} // namespace

// The functions the text engine calls, each forwarded to the library's own. The compiler checks
// each signature against the library's header. The engine asks available() before it uses a
// library, so a library that is missing is never called; were it called all the same, the
// forwarder would answer nothing rather than end the host.
#define TAMBERLIN_TEXT_LIBRARY(id, soname, package)
#define TAMBERLIN_TEXT_FUNCTION(id, result, name, parameters, arguments) \
    extern "C" result name parameters                                    \
    {                                                                    \
        auto* real = real_##name.load (std::memory_order_acquire);       \
                                                                         \
        if (real == nullptr && load (TextLibraries::id))                 \
            real = real_##name.load (std::memory_order_acquire);         \
                                                                         \
        if (real == nullptr)                                             \
            return nothing<result>();                                    \
                                                                         \
        return real arguments;                                           \
    }
#include "TextLibraryList.h"
#undef TAMBERLIN_TEXT_LIBRARY
#undef TAMBERLIN_TEXT_FUNCTION
