// The library that tells a legacy encoding, with the soname it is loaded by and the Debian
// package (and least version, from its symbols file) that brings it; the package's dependencies
// (cmake/TamberlinPackage.cmake reads the TAMBERLIN_ENCODING_LIBRARY line) come from here.
//
// A file that includes this defines TAMBERLIN_ENCODING_LIBRARY (id, soname, package) first.

TAMBERLIN_ENCODING_LIBRARY (uchardet, "libuchardet.so.0", "libuchardet0 (>= 0.0.1)")
