#pragma once

#include <string>
#include <string_view>

#include "CorvaneKit/Model/Expected.h"

namespace corvane {

// An update archive: a plain tar archive holding exactly the two files an
// installation consists of, each a regular file at the top level: the program
// and the interface module it loads. Nothing else is accepted (no folders, no
// links, no paths, no third file), so unpacking can only ever yield these two.
namespace UpdateArchive {

inline constexpr std::string_view programMember = "Rezavodi";
inline constexpr std::string_view moduleMember = "rezavodi-interface.so";

struct Contents {
    std::string program;
    std::string module;
};

// The two files in `bytes`, or why the bytes are not such an archive (a whole
// sentence, without what follows from it).
Expected<Contents> unpack(std::string_view bytes);

}  // namespace UpdateArchive

}  // namespace corvane
