// The small disks the test run prepares for the fault tests
// (tests/wine/tiny-disk). Without one a fault test cannot make its fault:
// locally it skips, saying why; under CI (CI=true) it fails, since there a
// skip would let a run pass that never made the fault.
#pragma once
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The disk's folder, named by the environment variable, or "" with the
// reason (the mount's own error where tiny-disk left it) in whyNot.
inline std::string PreparedDisk(const char* variable, std::string& whyNot)
{
    const char* disk = std::getenv(variable);
    if (disk == NULL) {
        whyNot = std::string(variable) + " is not set";
        return "";
    }
    if (FileExists(std::string(disk) + "\\.tiny-disk"))
        return disk;
    std::string error = ReadBytes(std::string(disk) + "\\.mount-error");
    whyNot = std::string("no disk mounted at ") + disk + (error.empty() ? "" : ": " + error);
    return "";
}

inline bool RunningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci != NULL && std::strcmp(ci, "true") == 0;
}

// Ends the test: a failure under CI, a skip elsewhere.
#define SKIP_OR_FAIL_UNDER_CI(reason)                                                         \
    do {                                                                                      \
        if (RunningUnderCi())                                                                 \
            FAIL() << (reason) << " (under CI a fault test that cannot make its fault fails)"; \
        else                                                                                  \
            GTEST_SKIP() << (reason);                                                         \
    } while (0)
