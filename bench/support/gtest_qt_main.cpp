// The main of a benchmark written as GoogleTest cases whose fixtures make Qt
// windows: the platform is chosen (qt_platform.h) before any case makes the
// application.

#include <gtest/gtest.h>

#include "bench/support/qt_platform.h"

int main(int argc, char** argv) {
  tev::bench::useOffscreenWithoutDisplay();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
