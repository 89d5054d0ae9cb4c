#include "AubioLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace
{
#define TAMBERLIN_VOICE_LIBRARY(id, soname, package) constexpr const char* id##Soname = soname;
#include "VoiceLibraryList.h"
#undef TAMBERLIN_VOICE_LIBRARY

std::atomic<const char*> soname { aubioSoname };

// FFTW's planner, with which aubio plans its transforms, is one per process, shared with the host,
// other plug-ins and each module of this one loaded in the process: made thread-safe, it plans
// under a lock of its own that all of them share. An empty result when it is.
std::string makePlannerThreadSafe()
{
    static std::once_flag once;
    static std::string failure;

    std::call_once (once, [] {
        auto* threads = dlopen (fftwThreadsSoname, RTLD_NOW | RTLD_LOCAL);
        auto* makeSafe = threads != nullptr ? reinterpret_cast<void (*)()> (dlsym (threads, "fftwf_make_planner_thread_safe")) : nullptr;

        if (makeSafe != nullptr)
            makeSafe();
        else
            failure = threads == nullptr ? "can't load " + std::string (fftwThreadsSoname) : std::string (fftwThreadsSoname) + " lacks fftwf_make_planner_thread_safe";
    });

    return failure;
}
} // namespace

AubioLibrary::AubioLibrary()
    : handle (dlopen (soname.load(), RTLD_NOW | RTLD_LOCAL))
{
    if (handle == nullptr)
    {
        const auto* why = dlerror();
        reason = why != nullptr ? why : "can't load " + std::string (soname.load());
        return;
    }

    complete = true;
    find (newFvec, "new_fvec");
    find (deleteFvec, "del_fvec");
    find (newPitch, "new_aubio_pitch");
    find (deletePitch, "del_aubio_pitch");
    find (doPitch, "aubio_pitch_do");
    find (setPitchUnit, "aubio_pitch_set_unit");
    find (setPitchSilence, "aubio_pitch_set_silence");
    find (pitchConfidence, "aubio_pitch_get_confidence");
    find (newOnset, "new_aubio_onset");
    find (deleteOnset, "del_aubio_onset");
    find (doOnset, "aubio_onset_do");
    find (setOnsetSilence, "aubio_onset_set_silence");
    find (setOnsetMinimumInterval, "aubio_onset_set_minioi_s");
    find (lastOnset, "aubio_onset_get_last");

    if (! complete)
        return;

    reason = makePlannerThreadSafe();
    complete = reason.empty();
}

AubioLibrary::~AubioLibrary() = default;

template <typename Function>
void AubioLibrary::find (Function& function, const char* name)
{
    function = reinterpret_cast<Function> (dlsym (handle, name));

    if (function == nullptr && complete)
    {
        complete = false;
        reason = std::string (soname.load()) + " lacks " + name;
    }
}

void AubioLibrary::useSonameForTesting (const char* name)
{
    soname.store (name);
}
