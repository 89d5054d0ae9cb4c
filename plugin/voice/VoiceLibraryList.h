// The library that hears the voice, with the soname it is loaded by and the Debian package (and
// least version, from its symbols file for the functions called) that brings it; the package's
// dependencies (cmake/TamberlinPackage.cmake reads the TAMBERLIN_VOICE_LIBRARY line) come from
// here.
//
// A file that includes this defines TAMBERLIN_VOICE_LIBRARY (id, soname, package) first.

TAMBERLIN_VOICE_LIBRARY (aubio, "libaubio.so.5", "libaubio5 (>= 0.4.6)")
TAMBERLIN_VOICE_LIBRARY (fftwThreads, "libfftw3f_threads.so.3", "libfftw3-single3 (>= 3.3.5)")
