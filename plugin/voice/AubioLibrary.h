#pragma once

#include <aubio/aubio.h>

#include <string>

/**
    aubio, loaded when the voice is first analysed rather than with the module: it brings
    FFTW and FFmpeg's libraries with it, some 25 MB, which an instance whose window never opens
    does not need. Once loaded it is never unloaded, as the text libraries are not, also after
    the host unloads the plug-in: libraries under FFmpeg (libgomp, libgcrypt) leave what their
    constructors allocate behind when they unload, and FFTW the planner it keeps for the
    process, which it frees only in a cleanup that would undo the plans of any host or plug-in
    using FFTW too. Kept, it is loaded once per process, shared by every analysis and module.
    FFTW's planner is made thread-safe when aubio first loads, since they all plan with it.

    Every function the analysis calls is found when the library loads; when the library or a
    function is missing, available() is false and no function may be called.
*/
class AubioLibrary
{
public:
    AubioLibrary();
    ~AubioLibrary();

    /** Whether the library is loaded with every function below. */
    bool available() const noexcept { return complete; }

    /** Why it is not available; empty when it is. */
    const std::string& failure() const noexcept { return reason; }

    decltype (&::new_fvec) newFvec = nullptr;
    decltype (&::del_fvec) deleteFvec = nullptr;
    decltype (&::new_aubio_pitch) newPitch = nullptr;
    decltype (&::del_aubio_pitch) deletePitch = nullptr;
    decltype (&::aubio_pitch_do) doPitch = nullptr;
    decltype (&::aubio_pitch_set_unit) setPitchUnit = nullptr;
    decltype (&::aubio_pitch_set_silence) setPitchSilence = nullptr;
    decltype (&::aubio_pitch_get_confidence) pitchConfidence = nullptr;
    decltype (&::new_aubio_onset) newOnset = nullptr;
    decltype (&::del_aubio_onset) deleteOnset = nullptr;
    decltype (&::aubio_onset_do) doOnset = nullptr;
    decltype (&::aubio_onset_set_silence) setOnsetSilence = nullptr;
    decltype (&::aubio_onset_set_minioi_s) setOnsetMinimumInterval = nullptr;
    decltype (&::aubio_onset_get_last) lastOnset = nullptr;

    /** Makes later loads use another soname: how a test makes aubio missing. */
    static void useSonameForTesting (const char* soname);

private:
    template <typename Function>
    void find (Function& function, const char* name);

    void* handle = nullptr;
    bool complete = false;
    std::string reason;

    AubioLibrary (const AubioLibrary&) = delete;
    AubioLibrary& operator= (const AubioLibrary&) = delete;
};
