#pragma once
// A small acquisition panel and scope dialogs for the plot window's tests:
// the panel does what the plot window relies on (SetUnit, the POSITION
// choice that an acquisition keeps, START/STOP, the lock) and every call to
// the panel or the dialogs is recorded in order.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/tool/scope/plot_settings.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_window_links.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"

namespace tev::scope::testing {

using Calls = std::vector<std::string>;

inline const char* dialogName(ScopeDialog dialog) {
  switch (dialog) {
    case ScopeDialog::File: return "File";
    case ScopeDialog::Measure: return "Mea";
    case ScopeDialog::Easy: return "Easy";
    case ScopeDialog::Wave: return "Wave";
    case ScopeDialog::Channel: return "Ch";
  }
  return "?";
}

class TestPanel : public ScopePlotPanel {
 public:
  TestPanel(Oscillo& scope, Calls& calls) : scope_(scope), calls_(calls) {}

  bool loaded = false;
  bool visible = false;
  bool locked = false;
  ScopePlotForm* plot = nullptr;

  bool boLoadedAndVisible() const override { return loaded && visible; }
  void WaveSet() override { calls_.push_back("panel.WaveSet"); }
  void ChangeEnable() override {
    calls_.push_back("panel.ChangeEnable");
    if (plot) plot->ChangeEnable();
  }
  void SetParam() override { calls_.push_back("panel.SetParam"); }
  void SetUnit() override {
    calls_.push_back("panel.SetUnit");
    setScopeUnits(scope_);
    if (plot && plot->boLoadedAndVisible()) plot->DispInfo();
  }
  void LockWindow() override {
    calls_.push_back("panel.LockWindow");
    locked = true;
    if (plot) plot->ChangeEnable();
  }
  bool boSetCmbPos(std::int32_t index, std::int32_t position) override {
    calls_.push_back("panel.boSetCmbPos " + std::to_string(index) + " " + std::to_string(position));
    const bool stopped = scope_.boScopeRun == 0;
    if (stopped) scope_.udScopeChannels[static_cast<std::size_t>(index)].wPosition = position;
    setScopeUnits(scope_);
    if (plot) {
      plot->DispInfo();
      if (stopped) plot->RedrawGraph();
    }
    return stopped;
  }
  // START/STOP: starts when stopped, stops when running.
  void pressAction() override {
    calls_.push_back(scope_.boScopeRun != 0 ? "panel.cmdAction stop" : "panel.cmdAction start");
    scope_.boScopeRun = scope_.boScopeRun != 0 ? kFlagOff : kFlagOn;
    if (plot) plot->ChangeEnable();
  }

 private:
  Oscillo& scope_;
  Calls& calls_;
};

class TestDialogs : public ScopeDialogs {
 public:
  TestDialogs(Oscillo& scope, Calls& calls) : panelWindow(scope, calls), calls_(calls) {}

  TestPanel panelWindow;
  std::set<ScopeDialog> availableDialogs = {ScopeDialog::File, ScopeDialog::Measure, ScopeDialog::Easy,
                                            ScopeDialog::Wave, ScopeDialog::Channel};
  std::map<ScopeDialog, bool> shown;
  bool panelOnLoad = true;  // the plot window's load shows the panel
  // What the panel's load does besides (the real one reads its settings files).
  std::function<void()> onPanelLoad;

  ScopePlotPanel* showPanel(ScopePlotForm& plot) override {
    calls_.push_back("showPanel");
    if (!panelOnLoad) return nullptr;
    if (onPanelLoad) onPanelLoad();
    panelWindow.loaded = panelWindow.visible = true;
    panelWindow.plot = &plot;
    return &panelWindow;
  }
  ScopePlotPanel* panel() override { return panelWindow.loaded ? &panelWindow : nullptr; }
  void unloadPanel() override {
    calls_.push_back("unloadPanel");
    panelWindow.loaded = panelWindow.visible = false;
    panelWindow.plot = nullptr;
  }
  bool available(ScopeDialog dialog) const override { return availableDialogs.count(dialog) != 0; }
  bool visible(ScopeDialog dialog) const override {
    const auto found = shown.find(dialog);
    return found != shown.end() && found->second;
  }
  void show(ScopeDialog dialog, ScopePlotForm&) override {
    calls_.push_back(std::string("show ") + dialogName(dialog));
    shown[dialog] = true;
  }
  void unload(ScopeDialog dialog) override {
    calls_.push_back(std::string("unload ") + dialogName(dialog));
    shown[dialog] = false;
  }

 private:
  Calls& calls_;
};

// The program folder at `folder`, the English texts of the data set at
// `sampleData` and a drive of the J6 family in `context`. Call under
// ASSERT_NO_FATAL_FAILURE.
inline void startPlotContext(shell::ProgramContext& context, const std::filesystem::path& folder,
                             const std::filesystem::path& sampleData) {
  services::setProgramFolder(folder);
  const std::filesystem::path res = sampleData / "RES";
  ASSERT_EQ(services::loadTextTableFile(context.texts.msg, res / "MSG.CSV"), -1);
  ASSERT_EQ(services::loadTextTableFile(context.texts.lang, res / "LANG.CSV"), -1);
  context.settings.wLanguage = services::kLanguageEnglish;
  context.drive.wDriveFamily = 0;
}

}  // namespace tev::scope::testing
