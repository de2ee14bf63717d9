#pragma once
// A scope state whose settings files live in a temporary program folder
// (family J6, so the files are <folder>/J6/DAT/WAVESET.DAT and TRIGGER.DAT),
// with code page 932 as the system's ANSI page.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/codepage/code_page.h"
#include "tests/support/temp_dir.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/settings_files.h"
#include "tool/services/text/app_paths.h"

namespace tev::scope::testing {

class ScopeFiles : public ::testing::Test {
 protected:
  // The drive family the files are read and written for.
  static constexpr std::int32_t kFamily = 0;

  void SetUp() override {
    services::setProgramFolder(folder.path());
    codepage::setAnsiCodePage(codepage::CodePage::ShiftJis);
  }
  void TearDown() override {
    services::setProgramFolder({});
    codepage::setAnsiCodePage(codepage::CodePage::ShiftJis);
  }

  std::filesystem::path datFolder() const { return folder / "J6" / "DAT"; }
  std::filesystem::path waveSetPath() const { return datFolder() / kWaveSetFileName; }
  std::filesystem::path triggerSetPath() const { return datFolder() / kTriggerSetFileName; }
  void makeDatFolder() const { std::filesystem::create_directories(datFolder()); }

  tev::testing::TempDir folder;
  // The state is large (the plot's points alone are 80 KB): keep it off the stack.
  std::unique_ptr<Oscillo> scope = std::make_unique<Oscillo>();
};

}  // namespace tev::scope::testing
