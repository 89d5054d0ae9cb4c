execute_process (COMMAND nm -D --defined-only "${MODULE}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)

if (failed)
    message (FATAL_ERROR "nm could not read ${MODULE}")
endif()

string (REGEX REPLACE "[^\n]* ([^ \n]+)\n" "\\1;" exported "${symbols}")
list (SORT exported)
set (expected ${EXPECTED})
list (SORT expected)

if (NOT exported STREQUAL expected)
    message (FATAL_ERROR "the module exports: ${exported}\nexpected only: ${expected}")
endif()

message (STATUS "exports: ${exported}")
