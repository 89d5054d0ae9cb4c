#include "AubioLibrary.h"

#include <dlfcn.h>

#include <atomic>

namespace
{
#define TAMBERLIN_VOICE_LIBRARY(id, soname, package) constexpr const char* id##Soname = soname;
#include "VoiceLibraryList.h"
#undef TAMBERLIN_VOICE_LIBRARY

std::atomic<const char*> soname { aubioSoname };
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
}

AubioLibrary::~AubioLibrary()
{
    if (handle != nullptr)
        dlclose (handle);
}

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
