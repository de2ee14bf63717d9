// The parameter editor's page read of a list-page group of 100 numbers the
// simulated drive holds, at T0 = 10 ms (the drive answers one frame per tick),
// through the link wrappers and the link control, against the time the link
// alone needs for the same requests issued back to back: the status read,
// the protected mode switched on with its status refresh, base parameter 22,
// the condition words, the 100 reads, the protected mode switched off with
// its status refresh. The ratio tells what the read adds of its own (idle
// cycles, waits); target: at most 1.1.
//
//   tev_params_read_bench [rounds, default 3]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/control/amp.h"
#include "platform/automation/apartment.h"
#include "platform/automation/site.h"
#include "platform/settings/store.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/sim_line.h"
#include "tests/tool/params/null_editor_view.h"
#include "tool/params/param_editor.h"
#include "tool/shell/context/program_context.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kPort = 3;
constexpr std::int32_t kT0Ms = 10;
constexpr int kGroupSize = 100;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The same requests as the page read, issued back to back on the control.
void sameRequests(tev::shell::AmpProxy& amp, const std::vector<std::int32_t>& numbers) {
  tev::shell::ErrorTail tail;
  std::int16_t count = 0;
  std::int32_t exp = 0;
  std::int32_t value = 0;
  auto status = [&](std::int32_t no) { amp.GetParam(0, no, 0, count, exp, value, tail); };
  status(320);
  amp.SecretParam(0, 1, tail);
  status(320);
  status(321);
  status(322);
  std::int32_t no = 0;
  amp.BPR(0, 22, no, value, exp, tail);
  std::int32_t w0 = 0, w1 = 0, w2 = 0, w3 = 0;
  amp.GetDrvCondition(0, 0, w0, w1, w2, w3, tail);
  for (std::int32_t n : numbers) amp.GetParam(0, n, 0, count, exp, value, tail);
  amp.SecretParam(0, 0, tail);
  status(320);
  status(321);
  status(322);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::filesystem::path config = std::filesystem::temp_directory_path() / "tev_params_read_bench";
  std::filesystem::create_directories(config);
  setenv("TEV_CONFIG_DIR", config.c_str(), 1);

  tev::drivesim::SimLine line(tev::drivesim::LineOptions{.tick = std::chrono::milliseconds(kT0Ms)});
  line.addDrive(0, tev::drivesim::DrivePreset::of(tev::drivesim::Family::J6));
  line.start();
  tev::settings::Store user(tev::settings::userFile());
  user.load();
  user.setString("Ports", "COM" + std::to_string(kPort), line.slavePath());
  if (!user.save()) {
    std::fprintf(stderr, "settings not saved: %s\n", user.lastError().c_str());
    return 1;
  }

  tev::shell::ProgramContext context;
  auto apartment = tev::automation::Apartment::create();
  auto control = std::make_shared<tev::link::control::Amp>();
  control->setSite(std::make_shared<tev::automation::SimpleClientSite>(apartment));
  context.attachAmp(control);
  tev::shell::AmpProxy& amp = context.cAmp();
  amp.putCycleTime(kT0Ms);
  if (amp.OpenPort(kPort) != 0 || amp.OpenCh(0) != 0) {
    std::fprintf(stderr, "the simulated drive's line did not open\n");
    return 1;
  }
  context.settings.wActiveCh = 0;
  context.settings.wConnectMode = 1;
  context.connection.boPortOpen = true;

  // The group: 100 numbers the drive holds, its parameters and then its monitors.
  std::vector<std::int32_t> numbers;
  line.withDrive(0, [&](tev::drivesim::SimDrive& d) {
    for (const auto& e : d.state().params.entries()) {
      if (static_cast<int>(numbers.size()) < kGroupSize) numbers.push_back(e.definition.no);
    }
  });
  for (const tev::drivesim::MonitorRow& m : tev::drivesim::monitorRows()) {
    if (static_cast<int>(numbers.size()) < kGroupSize && m.no < 429) numbers.push_back(m.no);
  }
  tev::model::ParamGroup& group = context.driveModel().groups.udParamGroups[0];
  for (std::size_t i = 0; i < numbers.size(); ++i) group.wNos[i] = numbers[i];
  group.wNoCount = static_cast<std::int32_t>(numbers.size());

  tev::params::testing::NullEditorView view;
  tev::params::ParamEditor editor(
      tev::params::EditorSources{context.wrappers, amp, context.registers, context.settings, context.driveModel()}, view,
      true, view.progress);
  editor.load();
  editor.state().boFirstActivate = 0;
  editor.tabChanged(1);  // the list page

  double readTotal = 0;
  double linkTotal = 0;
  for (int r = 0; r < rounds; ++r) {
    const Clock::time_point a = Clock::now();
    editor.changeGroup(0);
    const Clock::time_point b = Clock::now();
    sameRequests(amp, numbers);
    const Clock::time_point c = Clock::now();
    readTotal += seconds(b - a);
    linkTotal += seconds(c - b);
    std::printf("round %d: page read %.3f s, link alone %.3f s, ratio %.3f\n", r + 1, seconds(b - a), seconds(c - b),
                seconds(b - a) / seconds(c - b));
  }
  const double ratio = readTotal / linkTotal;
  std::printf("page read of %zu numbers at T0 = %d ms: %.3f s, link alone %.3f s, ratio %.3f (target <= 1.1)\n",
              numbers.size(), kT0Ms, readTotal / rounds, linkTotal / rounds, ratio);
  amp.CloseCh(0);
  amp.ClosePort();
  context.attachAmp(nullptr);
  line.stop();
  std::filesystem::remove_all(config);
  return ratio <= 1.1 ? 0 : 2;
}
