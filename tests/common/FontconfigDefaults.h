#pragma once

#include <fontconfig/fontconfig.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBERLIN_LEAK_CHECKS 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) && ! defined(TAMBERLIN_LEAK_CHECKS)
#define TAMBERLIN_LEAK_CHECKS 1
#endif

#if TAMBERLIN_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace tamberlin::test
{
/** Loads fontconfig's default configuration, which Pango uses, before any test does.

    Debian 12's fontconfig (2.14.1) loses part of that configuration when it is first loaded
    (FcInit; it is only freed by FcFini, which a plug-in must never call, as the host shares the
    library). LeakSanitizer would blame whichever test laid out text first. Loaded here with the
    leak checker looking away, for this one call only. */
inline void loadFontconfigDefaults()
{
#if TAMBERLIN_LEAK_CHECKS
    __lsan::ScopedDisabler notWatched;
#endif
    FcInit();
}
} // namespace tamberlin::test
