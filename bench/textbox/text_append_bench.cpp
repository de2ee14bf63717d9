// Appends 10,000 lines of 100 characters to a LumoRichTextBox the way the
// tool's windows do (Text = Text + line + CR LF, then ScrollLast), through
// the automation layer by DISPID on a control created by ProgID, shown and
// painted after each append. Reports the time per append as the text grows
// and fails (exit 1) when one append at 1 MB of text takes 20 ms or more.
//
// Run by hand from an optimised build's bin folder (scripts/test builds one
// in build/test): ./tev_textbox_append_bench

#include <stdlib.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_client.h"
#include "platform/automation/persistence.h"
#include "textbox/lumokit.h"

namespace {

using namespace tev;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 10000;
constexpr int kLineLength = 100;
constexpr std::size_t kOneMegabyte = 1000 * 1000;
constexpr double kLimitMs = 20.0;

std::u16string lineOf(int n) {
  std::u16string line = u"> " + std::u16string(u"00000");
  std::u16string number;
  for (int v = n; v > 0; v /= 10) number.insert(number.begin(), char16_t(u'0' + v % 10));
  line.replace(line.size() - std::min(number.size(), std::size_t{5}), std::min(number.size(), std::size_t{5}), number);
  while (line.size() < kLineLength) line.push_back(char16_t(u'a' + line.size() % 26));
  return line;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // An empty class store: the library beside the program serves the ProgID.
  const auto config = std::filesystem::temp_directory_path() / ("tev-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(config);
  ::setenv("TEV_CONFIG_DIR", config.c_str(), 1);
  QApplication app(argc, argv);

  auto created = automation::ClassRegistry().createObject(lumokit::kProgId);
  if (!created) {
    std::fprintf(stderr, "cannot create %s: %s\n", lumokit::kProgId, created.error.c_str());
    return 2;
  }
  automation::query<automation::PersistPropertyBag>(created.object)->initNew();
  QWidget* widget = automation::query<lumokit::TextBoxControl>(created.object)->widget();
  widget->resize(640, 400);
  widget->show();
  app.processEvents();

  automation::DispatchClient box(created.object);
  box.put(lumokit::dispid::Text, automation::Variant(std::u16string()));
  std::vector<double> total(kLines);
  std::vector<double> calls(kLines);
  std::vector<std::size_t> sizes(kLines);
  for (int i = 0; i < kLines; ++i) {
    const Clock::time_point start = Clock::now();
    std::u16string text;
    box.get(lumokit::dispid::Text, &text);
    text += lineOf(i);
    text += u"\r\n";
    sizes[i] = text.size();
    box.put(lumokit::dispid::Text, automation::Variant(std::move(text)));
    box.method(lumokit::dispid::ScrollLast, nullptr);
    const Clock::time_point called = Clock::now();
    app.processEvents();  // layout and painting of what changed
    const Clock::time_point painted = Clock::now();
    calls[i] = ms(called - start);
    total[i] = ms(painted - start);
  }

  std::printf("%-14s %12s %14s %14s %14s\n", "appends", "text chars", "calls mean ms", "total mean ms", "total max ms");
  for (int from = 0; from < kLines; from += 1000) {
    const int to = std::min(kLines, from + 1000);
    double callSum = 0;
    double sum = 0;
    double worst = 0;
    for (int i = from; i < to; ++i) {
      callSum += calls[i];
      sum += total[i];
      worst = std::max(worst, total[i]);
    }
    std::printf("%5d-%-8d %12zu %14.3f %14.3f %14.3f\n", from + 1, to, sizes[to - 1], callSum / (to - from),
                sum / (to - from), worst);
  }

  double worstAtLimit = 0;
  int countAtLimit = 0;
  for (int i = 0; i < kLines; ++i) {
    if (sizes[i] < kOneMegabyte) continue;
    worstAtLimit = std::max(worstAtLimit, total[i]);
    ++countAtLimit;
  }
  std::printf("appends at 1 MB of text or more: %d, slowest %.3f ms (limit %.0f ms)\n", countAtLimit, worstAtLimit,
              kLimitMs);
  created.object.reset();
  std::filesystem::remove_all(config);
  return countAtLimit > 0 && worstAtLimit < kLimitMs ? 0 : 1;
}
