// The sample carrier delivers each record to the plot's handler before it returns.
#include "tool/scope/sample_carrier.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tev::scope {
namespace {

using Record = std::array<std::int32_t, 5>;

TEST(SampleCarrier, SetDataEventDeliversItsFiveValuesInOrderBeforeItReturns) {
  cOscillo carrier;
  std::vector<Record> seen;
  carrier.setSetDataHandler([&](std::int32_t no, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    seen.push_back({no, a, b, c, d});
  });
  carrier.SetDataEvent(7, 1, -2, 3, 2147483647);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Record{7, 1, -2, 3, 2147483647}));
  carrier.SetDataEvent(8, -2147483647 - 1, 0, 0, 4);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], (Record{8, -2147483647 - 1, 0, 0, 4}));
}

TEST(SampleCarrier, WithoutAHandlerNothingHappens) {
  cOscillo carrier;
  int calls = 0;
  carrier.setSetDataHandler([&](std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { ++calls; });
  carrier.setSetDataHandler({});
  carrier.SetDataEvent(1, 2, 3, 4, 5);
  EXPECT_EQ(calls, 0);
}

TEST(SampleCarrier, AHandlerMayRemoveItselfOrRaiseTheEventAgainWhileItRuns) {
  cOscillo carrier;
  std::vector<std::int32_t> numbers;
  carrier.setSetDataHandler([&](std::int32_t no, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    numbers.push_back(no);
    if (no == 1) carrier.SetDataEvent(2, 0, 0, 0, 0);  // a sample taken while the plot pumps messages
    if (no == 2) carrier.setSetDataHandler({});        // the plot window unloads meanwhile
    numbers.push_back(-no);                            // the handler still runs to its end
  });
  carrier.SetDataEvent(1, 0, 0, 0, 0);
  carrier.SetDataEvent(3, 0, 0, 0, 0);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, -2, -1}));
}

}  // namespace
}  // namespace tev::scope
