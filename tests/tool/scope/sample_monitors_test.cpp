// The default sources of CH1 to CH4 are real signals of the sample data set:
// every family lists them in every language, and the simulated drive answers
// them and streams them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/drivesim/raw_talk.h"
#include "tool/scope/oscillo.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/drive_model.h"

namespace tev::scope {
namespace {

const std::filesystem::path kData = TEV_SAMPLE_DATA_DIR;

// The sources the channel defaults name.
std::array<std::int32_t, 4> defaultSources() {
  auto scope = std::make_unique<Oscillo>();
  scope->vDefaultScopeChannels();
  return {scope->udScopeChannels[0].wSource, scope->udScopeChannels[1].wSource, scope->udScopeChannels[2].wSource,
          scope->udScopeChannels[3].wSource};
}

TEST(ScopeSampleMonitors, EveryFamilyListsTheDefaultSourcesInEveryLanguage) {
  for (const char* family : {"J6", "L6", "N6"}) {
    for (std::int32_t language = 0; language < 4; ++language) {
      SCOPED_TRACE(std::string(family) + " language " + std::to_string(language));
      model::DriveModel driveModel;
      ASSERT_EQ(model::wLoadMonitorCsv(driveModel, {kData / family / "DAT", language}), 0);
      EXPECT_EQ(driveModel.monitors.wRejectedEntries, 0);
      driveModel.monitors.vMergeMonitorList();
      for (std::int32_t no : defaultSources()) {
        const model::ParamDef* monitor = driveModel.monitors.findMonitor(no);
        ASSERT_NE(monitor, nullptr) << "monitor " << no;
        EXPECT_FALSE(monitor->csName.empty()) << "monitor " << no;
        EXPECT_NE(driveModel.monitors.monitorLabel(no, 0), "") << "monitor " << no;
      }
    }
  }
}

TEST(ScopeSampleMonitors, TheSimulatedDriveAnswersAndStreamsTheDefaultSources) {
  using namespace drivesim;
  using namespace drivesim::testing;
  for (Family family : {Family::J6, Family::L6, Family::N6}) {
    SCOPED_TRACE(familyName(family));
    SimDrive drive{0, DrivePreset::of(family)};
    drive.setTickLength(std::chrono::milliseconds(1));
    RawTalk talk{drive};
    for (std::int32_t no : defaultSources()) {
      SCOPED_TRACE(no);
      const auto answer = talk.call(1, 0x3000, link::COMMAND_TYPE1, hw({no}));
      ASSERT_TRUE(answer.has_value());
      EXPECT_FALSE(answer->isError());
      EXPECT_EQ(answer->data.h[0], no);
      const auto name = drive.state().monitorName(no);
      ASSERT_TRUE(name.has_value());
      EXPECT_EQ(answer->text(), name->substr(0, 12));
    }
    // The realtime stream of the four default sources: one record a tick
    // with each source's value, while the axis stands still all 0.
    const auto sources = defaultSources();
    drive.receive(requestFrame(1, 0x1000, link::COMMAND_TYPE0, hw({sources[0], sources[1], sources[2], sources[3]})));
    const auto frames = talk.run(3);
    ASSERT_EQ(frames.size(), 3u);
    for (const link::Frame& f : frames) {
      const Answer record(f, link::COMMAND_TYPE0);
      EXPECT_FALSE(record.isError());
      for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(record.data.w[i], drive.state().valueOf(sources[i]).value_or(-1));
    }
  }
}

}  // namespace
}  // namespace tev::scope
