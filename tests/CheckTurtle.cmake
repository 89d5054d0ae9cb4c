# Validates an LV2 bundle's Turtle against the LV2 specifications Debian's lv2-dev installs.
#   cmake -DBUNDLE=path/Tamberlin.lv2 -P CheckTurtle.cmake
execute_process (COMMAND dpkg -L lv2-dev OUTPUT_VARIABLE installed RESULT_VARIABLE failed)

if (failed)
    message (FATAL_ERROR "lv2-dev is not installed: bash tools/setup.sh installs it")
endif()

string (REPLACE "\n" ";" installed "${installed}")
list (FILTER installed INCLUDE REGEX "\\.ttl$")
# The example plug-ins are not specifications.
list (FILTER installed EXCLUDE REGEX "/eg-")
file (GLOB bundleTurtle "${BUNDLE}/*.ttl")

execute_process (COMMAND sord_validate ${installed} ${bundleTurtle} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
message ("${output}")

if (failed OR NOT output MATCHES "Found 0 errors")
    message (FATAL_ERROR "the bundle's Turtle does not validate")
endif()
