// The library that serves the stage to phones and tablets, with the soname it is loaded by and
// the Debian package (and least version) that brings it; the package's dependencies
// (cmake/TamberlinPackage.cmake reads the TAMBERLIN_SHARE_LIBRARY line) come from here.
//
// A file that includes this defines TAMBERLIN_SHARE_LIBRARY (id, soname, package) first.

TAMBERLIN_SHARE_LIBRARY (civetweb, "libcivetweb.so.1", "libcivetweb1 (>= 1.15)")
