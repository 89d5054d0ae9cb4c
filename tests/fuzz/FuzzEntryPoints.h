#pragma once

#include <cstddef>
#include <cstdint>

// What libFuzzer calls in each target: the target's set-up, and one input.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
