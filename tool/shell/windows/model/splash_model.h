#pragma once
// The splash window's brand pictures and height by the Corp setting: 0 shows
// brand picture 0, 1 brand picture 1, any other value neither, and the window
// is then shorter by the height of brand picture 0.

#include <cstdint>

namespace tev::windows {

// Sizes in twips.
inline constexpr std::int32_t kSplashWidth = 5805;
inline constexpr std::int32_t kSplashHeight = 2805;
inline constexpr std::int32_t kSplashBrandHeight = 840;

struct SplashLayout {
  bool brand0 = false;
  bool brand1 = false;
  std::int32_t height = kSplashHeight;
};

SplashLayout splashLayout(std::int32_t corp);

}  // namespace tev::windows
