#pragma once

#include <string>
#include <vector>

namespace corvane::testing {

// Words after "--render" that the command refuses, with the exact line it writes
// to standard error (without its line feed). Shared by the parser's table and the
// executable's, so both check the same rows.
struct RefusalCase {
    std::vector<std::string> words;
    std::string message;
};

inline const std::string kScenarioRefusal = "--scenario wants one of: nominal, underLoad, charging, degraded, pending";
inline const std::string kModulesRefusal = "--modules wants a comma-separated list of module names";
inline const std::string kOpenRefusal = "--open wants a comma-separated list of module names";

inline const std::vector<RefusalCase>& refusalCases() {
    static const std::vector<RefusalCase> cases = {
        // A value option with nothing after it reads the empty value.
        {{"--out"}, "--out wants a directory"},
        {{"menuBar", "--out", ""}, "--out wants a directory"},
        // An option where the folder should be: a forgotten folder, not a folder name.
        {{"--out", "--dark"}, "--out wants a directory"},
        {{"--scale"}, "--scale wants a number in 0...8"},
        {{"--scale", "0"}, "--scale wants a number in 0...8"},
        {{"--scale", "9"}, "--scale wants a number in 0...8"},
        {{"--scale", "8.0001"}, "--scale wants a number in 0...8"},
        {{"--scale", "-1"}, "--scale wants a number in 0...8"},
        {{"--scale", "nan"}, "--scale wants a number in 0...8"},
        {{"--scale", "inf"}, "--scale wants a number in 0...8"},
        {{"--scale", "2x"}, "--scale wants a number in 0...8"},
        {{"--scale", "1,5"}, "--scale wants a number in 0...8"},
        {{"--scale", " 2"}, "--scale wants a number in 0...8"},
        {{"--scale", "0x2"}, "--scale wants a number in 0...8"},
        {{"--scale", "--dark"}, "--scale wants a number in 0...8"},
        {{"--tint"}, "--tint wants #RRGGBB or r,g,b in 0...1"},
        {{"--tint", "#FFF"}, "--tint wants #RRGGBB or r,g,b in 0...1"},
        {{"--tint", "1,0"}, "--tint wants #RRGGBB or r,g,b in 0...1"},
        {{"--tint", "1,0,0,0"}, "--tint wants #RRGGBB or r,g,b in 0...1"},
        {{"--tint", "#GG0000"}, "--tint wants #RRGGBB or r,g,b in 0...1"},
        {{"--tint", "##FF8000"}, "--tint wants #RRGGBB or r,g,b in 0...1"},
        {{"--tint", "red"}, "--tint wants #RRGGBB or r,g,b in 0...1"},
        {{"--collected"}, "--collected wants a number of minutes"},
        {{"--collected", "-1"}, "--collected wants a number of minutes"},
        {{"--collected", "1.5"}, "--collected wants a number of minutes"},
        {{"--collected", "+"}, "--collected wants a number of minutes"},
        {{"--collected", "99999999999999999999"}, "--collected wants a number of minutes"},
        {{"--modules"}, kModulesRefusal},
        {{"--modules", ","}, kModulesRefusal},
        {{"--modules", "cpu,foo"}, kModulesRefusal},
        {{"--modules", "cpu, memory"}, kModulesRefusal},  // no trimming
        {{"--modules", "CPU"}, kModulesRefusal},
        {{"--open", ""}, kOpenRefusal},
        {{"--open", "power"}, kOpenRefusal},  // the battery module is "battery"
        {{"--scenario"}, kScenarioRefusal},
        {{"--scenario", "Nominal"}, kScenarioRefusal},
        {{"--scenario", "under-load"}, kScenarioRefusal},
        {{"--scenario", "--dark"}, kScenarioRefusal},
        {{"menu-bar"}, "unknown argument 'menu-bar'"},
        {{"MenuBar"}, "unknown argument 'MenuBar'"},
        {{"--Dark"}, "unknown argument '--Dark'"},
        {{"--probe"}, "unknown argument '--probe'"},
        {{""}, "unknown argument ''"},
        // A word is shown in one line and cannot drive the terminal: escapes, bell,
        // carriage return, line feed and ill-formed bytes each become U+FFFD.
        {{"\x1B[2Jred"}, "unknown argument '\uFFFD[2Jred'"},
        {{"two\nlines"}, "unknown argument 'two\uFFFDlines'"},
        {{"bell\a\rover"}, "unknown argument 'bell\uFFFD\uFFFDover'"},
        {{"\xFF\xC2\x9B" "1m"}, "unknown argument '\uFFFD\uFFFD" "1m'"},
        // The first refused word ends the walk, whatever follows.
        {{"panel", "--scale", "0", "--scenario", "x"}, "--scale wants a number in 0...8"},
        {{"--scenario", "nope", "--scale", "0"}, kScenarioRefusal},
    };
    return cases;
}

}  // namespace corvane::testing
