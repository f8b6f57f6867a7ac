// What this build of the framework is: the processor architecture it was compiled for
// and the build's flags, as the About text names them ("x64", "INTEL"). The drawing
// layer's library and back-end follow the flags there (platform/graphics/igraphics.h).
#pragma once

#if defined(__x86_64__)
constexpr const char* kBuildArchName = "x64";
constexpr const char* kBuildFlags[] = {"INTEL"};
#elif defined(__i386__)
constexpr const char* kBuildArchName = "x86";
constexpr const char* kBuildFlags[] = {"INTEL"};
#elif defined(__aarch64__)
constexpr const char* kBuildArchName = "arm64";
constexpr const char* kBuildFlags[] = {"ARM"};
#else
constexpr const char* kBuildArchName = "unknown";
constexpr const char* kBuildFlags[] = {"GENERIC"};
#endif
