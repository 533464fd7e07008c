#pragma once

#include <cstddef>

// What the program and its interface module agree on: the module's file name
// and its entry points, plain C functions so no C++ object crosses between the
// two copies of the core library (the program's and the module's).
#define REZAVODI_INTERFACE_ENTRY extern "C" __attribute__((visibility("default")))

namespace corvane::InterfaceModuleEntry {

// Raised whenever an entry point's meaning changes, so a program never runs
// a module of another build.
inline constexpr int version = 1;

inline constexpr const char* versionSymbol = "rezavodi_interface_version";
inline constexpr const char* applicationSymbol = "rezavodi_interface_run_application";
inline constexpr const char* renderSymbol = "rezavodi_interface_run_render";

using VersionFunction = int (*)();
using ApplicationFunction = int (*)(int argc, char** argv);
// `words` holds `count` NUL-terminated arguments.
using RenderFunction = void (*)(const char* const* words, std::size_t count);

}  // namespace corvane::InterfaceModuleEntry
