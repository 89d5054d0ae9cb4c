// The libraries that serve the stage to phones and tablets and draw its address as a QR code,
// each with the soname it is loaded by and the Debian package (and least version) that brings
// it; the package's dependencies (cmake/TamberlinPackage.cmake reads the TAMBERLIN_SHARE_LIBRARY
// lines) come from here.
//
// A file that includes this defines TAMBERLIN_SHARE_LIBRARY (id, soname, package) first.

TAMBERLIN_SHARE_LIBRARY (civetweb, "libcivetweb.so.1", "libcivetweb1 (>= 1.15)")
TAMBERLIN_SHARE_LIBRARY (qrencode, "libqrencode.so.4", "libqrencode4 (>= 4.1)")
