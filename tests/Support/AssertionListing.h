#pragma once

// A listing of live power assertions as the system's tool prints it, for the tests' hand-made ones: the
// system-wide section, the section of owning processes with the test's lines, and the kernel's section,
// where a reader stops.

#include <string>
#include <string_view>
#include <vector>

namespace dormio::LogLines {

// The listing around `processLines`, each line ended by `ending`.
inline std::string assertionListing(const std::vector<std::string>& processLines,
                                    std::string_view ending = "\n") {
    const std::string end(ending);
    std::string text = "Assertion status system-wide:" + end + "   PreventUserIdleSystemSleep     1" + end +
                       "Listed by owning process:" + end;
    for (const std::string& line : processLines)
        text += line + end;
    return text + "Kernel Assertions: 0x4=USB" + end;
}

} // namespace dormio::LogLines
