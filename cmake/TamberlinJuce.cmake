# Helpers that let several programs share one compiled copy of JUCE.

# Settings every JUCE copy in this project is compiled with. They change what JUCE's headers
# declare, so the programs that include those headers must see the same values. Modal loops stay
# off, JUCE's default: the plug-in runs none, and the tests deliver messages through JUCE's own
# message-loop step.
add_library (tamberlin_juce_settings INTERFACE)
target_compile_definitions (tamberlin_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

# In sanitizer builds JUCE's own leak detector is on as well, and reports through a logged
# assertion that the tests are set to fail on.
if (TAMBERLIN_SANITIZE)
    target_compile_definitions (tamberlin_juce_settings INTERFACE JUCE_CHECK_MEMORY_LEAKS=1 JUCE_LOG_ASSERTIONS=1)
endif()

# JUCE's recommended warnings, as errors, for the project's own code, with GCC and with clang
# (the fuzz build). JUCE's module sources are compiled without them: GCC 12 reports false
# dangling-pointer warnings inside JUCE's ListenerList, which is also why that one warning is off
# for our code, which includes it.
set (TAMBERLIN_WARNING_FLAGS $<TARGET_PROPERTY:juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS> -Werror)

if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list (APPEND TAMBERLIN_WARNING_FLAGS -Wno-dangling-pointer)
endif()

add_library (tamberlin_warnings INTERFACE)
target_compile_options (tamberlin_warnings INTERFACE ${TAMBERLIN_WARNING_FLAGS})

# The project's own code is also assembled with no jump crossing or ending at a 32-byte boundary.
# Without it, where the linker happened to place the audio thread's few functions decided their
# speed here (an AMD EPYC): a block took 23 or 61 ns as unrelated code moved them, and with it
# 23 ns whatever moved.
if (CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    target_compile_options (tamberlin_warnings INTERFACE
        $<$<CXX_COMPILER_ID:GNU>:-Wa,-mbranches-within-32B-boundaries>
        $<$<CXX_COMPILER_ID:Clang>:-mbranches-within-32B-boundaries>)
endif()

# Compiles `consumer` against the headers of the JUCE modules named after `library`, with the
# definitions of the JUCE copy compiled into `library`, without linking that copy: the program
# `consumer` goes into brings its own (tamberlin_juce_implementation below). The definitions are
# those JUCE compiles its own modules with, so that both sides agree on what JUCE's headers
# declare; the headers are the modules' alone, so that `consumer` sees no folder of the
# project's that it does not link.
function (tamberlin_compile_against_juce_of consumer library)
    foreach (module IN LISTS ARGN)
        target_include_directories (${consumer} PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()

    target_compile_definitions (${consumer} PRIVATE
        $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
    target_link_libraries (${consumer} PUBLIC tamberlin_juce_settings juce::juce_recommended_config_flags tamberlin_juce_implementation)
endfunction()

# What a library compiled against JUCE's headers links for JUCE's implementation: the copy of the
# program it goes into, which the program names in its TAMBERLIN_JUCE property. The library then
# comes before that copy on the program's link line, whichever copy it is.
add_library (tamberlin_juce_implementation INTERFACE)
target_link_libraries (tamberlin_juce_implementation INTERFACE $<TARGET_PROPERTY:TAMBERLIN_JUCE>)

# Gives `consumer` the headers and definitions of the JUCE copy compiled into `library`,
# without compiling JUCE again; `consumer` is a program, and the libraries it links take JUCE's
# implementation from there.
function (tamberlin_use_juce_of consumer library)
    target_include_directories (${consumer} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_link_libraries (${consumer} PRIVATE ${library} tamberlin_juce_settings juce::juce_recommended_config_flags)
    set_property (TARGET ${consumer} PROPERTY TAMBERLIN_JUCE ${library})
endfunction()

# Each of the project's own sources reads JUCE's headers, which take most of its compile time;
# compiled a few at a time as one unit (a unity build), they are read once per batch.
# GCC takes a source in a batch for a header, and warns of its tests' fixtures in anonymous
# namespaces as it would of a header's.
function (tamberlin_compile_in_batches)
    set_target_properties (${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)

    if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        foreach (target IN LISTS ARGN)
            target_compile_options (${target} PRIVATE -Wno-subobject-linkage)
        endforeach()
    endif()
endfunction()

# Compiles the given JUCE modules once into a static library that programs link through
# tamberlin_use_juce_of().
function (tamberlin_add_juce_library target)
    add_library (${target} STATIC)
    target_link_libraries (${target}
        PRIVATE ${ARGN} tamberlin_juce_settings juce::juce_recommended_config_flags
        INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions (${target} PRIVATE
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
    set_target_properties (${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    _juce_get_module_definitions (${target} OFF definitions)
    target_compile_definitions (${target} INTERFACE ${definitions})
endfunction()

# juce_core alone, for the programs that test the lyric model and the editing logic without any
# of JUCE's window code.
tamberlin_add_juce_library (tamberlin_juce_core juce::juce_core)
