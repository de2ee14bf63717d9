/*
 * Chooses picture and height by Corp; a value such as 2 gives 2805 - 840 = 1965 twips.
 */
#include "tool/shell/windows/model/splash_model.h"

namespace tev::windows {

SplashLayout splashLayout(std::int32_t corp) {
  SplashLayout layout;
  if (corp == 0) {
    layout.brand0 = true;
  } else if (corp == 1) {
    layout.brand1 = true;
  } else {
    layout.height = kSplashHeight - kSplashBrandHeight;
  }
  return layout;
}

}  // namespace tev::windows
