# What `cpack -G DEB` puts into tamberlin_1.0.0_amd64.deb, and where: the plug-ins where
# Debian's own go and hosts look, the preview host on the PATH, the demo songs, the copyright,
# changelog and manual page. Library dependencies come from dpkg-shlibdeps, but for the text
# libraries, which are loaded rather than linked.

include (GNUInstallDirs)

foreach (format VST3 LV2)
    string (TOLOWER ${format} folder)
    install (DIRECTORY "$<TARGET_GENEX_EVAL:Tamberlin_${format},$<TARGET_PROPERTY:Tamberlin_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION lib/${folder} USE_SOURCE_PERMISSIONS)
endforeach()

install (TARGETS tamberlin-preview RUNTIME DESTINATION bin)

# The plug-ins come in as folders, so their shared objects are stripped here, as Debian's own
# tools strip a library; the preview host too, whose notes CPack's own stripping leaves.
install (CODE [[
    file (GLOB_RECURSE modules "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/vst3/Tamberlin.vst3/*.so" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/lv2/Tamberlin.lv2/*.so")
    foreach (module ${modules})
        execute_process (COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${module}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    execute_process (COMMAND strip --remove-section=.comment "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/tamberlin-preview" COMMAND_ERROR_IS_FATAL ANY)
]])
install (DIRECTORY examples/ DESTINATION share/tamberlin/examples FILES_MATCHING PATTERN "*.lrc")
install (FILES packaging/copyright DESTINATION share/doc/tamberlin)

# Debian keeps changelogs and manual pages compressed, without a time stamp in the archive.
set (packaged "${CMAKE_BINARY_DIR}/packaged")
add_custom_command (OUTPUT "${packaged}/changelog.gz" "${packaged}/tamberlin-preview.1.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${packaged}"
    COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/packaging/changelog" > "${packaged}/changelog.gz"
    COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/tools/preview/tamberlin-preview.1" > "${packaged}/tamberlin-preview.1.gz"
    DEPENDS packaging/changelog tools/preview/tamberlin-preview.1)
add_custom_target (tamberlin-packaged-docs ALL DEPENDS "${packaged}/changelog.gz" "${packaged}/tamberlin-preview.1.gz")
install (FILES "${packaged}/changelog.gz" DESTINATION share/doc/tamberlin)
install (FILES "${packaged}/tamberlin-preview.1.gz" DESTINATION share/man/man1)

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME tamberlin)
# The maker as the plug-ins name it to hosts.
set (CPACK_PACKAGE_VENDOR "WrenfieldAudio")
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGE_CONTACT "WrenfieldAudio <tamberlin@wrenfieldaudio.org>")
set (CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://wrenfieldaudio.org/plugins/tamberlin")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "lyrics prompter for singers, as VST3 and LV2 plug-ins")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES ON)
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# JUCE finds fonts through /etc/fonts/fonts.conf itself, not through the fontconfig library, so
# the file is named here; it brings a basic font. Fonts for other scripts are recommended.
# The text libraries are loaded when text first needs them, uchardet only to read a file in a
# legacy encoding, aubio when the voice is first analysed, and civetweb and libqrencode when the
# stage is first shared; not linked, dpkg-shlibdeps cannot
# see them: the packages that bring them are read from the lists the loaders are made from.
# The plug-ins' packed relocations need glibc 2.36 (GLIBC_ABI_DT_RELR), a version that names no
# function, which dpkg-shlibdeps does not count.
set (tamberlin_loaded_libraries)

foreach (list plugin/text/TextLibraryList.h plugin/lyrics/EncodingLibraryList.h plugin/voice/VoiceLibraryList.h plugin/share/ShareLibraryList.h)
    file (STRINGS "${PROJECT_SOURCE_DIR}/${list}" entries REGEX "^TAMBERLIN_[A-Z]+_LIBRARY \\(")

    foreach (entry IN LISTS entries)
        string (REGEX REPLACE "^TAMBERLIN_[A-Z]+_LIBRARY \\([A-Za-z0-9]+, \"[^\"]+\", \"([^\"]+)\"\\)$" "\\1" package "${entry}")
        list (APPEND tamberlin_loaded_libraries "${package}")
    endforeach()
endforeach()

list (REMOVE_DUPLICATES tamberlin_loaded_libraries)
list (SORT tamberlin_loaded_libraries)
list (JOIN tamberlin_loaded_libraries ", " tamberlin_loaded_libraries)
set (CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig-config, ${tamberlin_loaded_libraries}, libc6 (>= 2.36)")
set (CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk")
set (CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set (CPACK_PACKAGE_DESCRIPTION "Tamberlin shows a song's lyrics in time with a DAW's transport: type, paste
or load lyrics in LRC form, and while the host plays, the plug-in window shows
the current line large and the next one beneath it. Lines can be stamped with
the play-head time as the song plays. Audio passes through unchanged, and
everything is kept in the host's project.

This package holds the VST3 and LV2 plug-ins, the tamberlin-preview host to
try them without a DAW, and demo songs.")

include (CPack)
