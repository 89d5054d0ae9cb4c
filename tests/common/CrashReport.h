#pragma once

namespace tamberlin::test
{
/**
    Makes a test program that crashes say so: which test was running and where, as a backtrace
    on the error stream, before the crash takes its course (a sanitizer's report included, which
    follows). The program's own output is written as it comes, so none of it is lost with the
    process. Install it once, after InitGoogleTest.
*/
struct CrashReport
{
    static void install();
};
} // namespace tamberlin::test
