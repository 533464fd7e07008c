#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Rezavodi/RunProgram.h"

namespace corvane {
namespace {

// The first word "--render" hands every later word to the render command, which
// answers for itself: with the interface it reads the words (and refuses a scale
// of 0), without it (the sanitizer build) it says it is not available. Either way
// it is the command that answers, not the application's start-up.
TEST(RenderDispatchTest, RenderWordReachesTheRenderCommand) {
#ifndef REZAVODI_EXECUTABLE
    GTEST_SKIP() << "the executable is not part of this build";
#else
    const std::string refused = "--scale wants a number in 0...8\n";
    const std::string unavailable = "--render is not available in this build: it was built without the user interface\n";
    const auto result = testing::runProgram(REZAVODI_EXECUTABLE, {"--render", "--scale", "0", "--probe"},
                                            {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err == refused || result.err == unavailable) << result.err;
#endif
}

}  // namespace
}  // namespace corvane
