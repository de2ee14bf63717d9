/*
 * Each overridden command appends its name to a string list supplied by the test, and the state
 * queries answer without leaving an entry. When both fakes are given the same list, it holds one
 * sequence across the two, and the "plot." and "panel." prefixes tell apart calls such as
 * ChangeEnable that both have.
 */
#pragma once
// Stand-ins for the wave setting dialog's neighbours: a plot window and a
// settings panel that record the calls the dialog makes, in order.

#include <algorithm>
#include <string>
#include <vector>

#include "tool/scope/plot_window_links.h"

namespace tev::scope::testing {

class RecordingForm : public ScopePlotForm {
 public:
  // Keeps a reference, not a copy, so the list must outlive this object.
  explicit RecordingForm(std::vector<std::string>& calls) : calls_(calls) {}
  bool boLoadedAndVisible() const override { return visible; }
  void ResetGraph() override { calls_.push_back("plot.ResetGraph"); }
  void RedrawGraph() override { calls_.push_back("plot.RedrawGraph"); }
  void DispInfo() override { calls_.push_back("plot.DispInfo"); }
  void vDisCursor() override { calls_.push_back("plot.vDisCursor"); }
  void DrawHoz() override { calls_.push_back("plot.DrawHoz"); }
  void ChangeEnable() override { calls_.push_back("plot.ChangeEnable"); }
  // The channel becomes part of the entry: DispGraph(2) is logged as "plot.DispGraph 2".
  void DispGraph(std::int32_t hCh) override { calls_.push_back("plot.DispGraph " + std::to_string(hCh)); }
  void vClearPrivateSource(std::int32_t wNo) override {
    calls_.push_back("plot.vClearPrivateSource " + std::to_string(wNo));
  }
  void MakeCursorChB() override { calls_.push_back("plot.MakeCursorChB"); }
  void DrawCursor() override { calls_.push_back("plot.DrawCursor"); }
  void DispInfoCursor() override { calls_.push_back("plot.DispInfoCursor"); }
  // The path is left out of the entry, so a test can check that a load was asked for but not which
  // file.
  void vLoadOscWav(const std::filesystem::path&) override { calls_.push_back("plot.vLoadOscWav"); }
  const cOscillo* evGraph() const override { return nullptr; }
  bool boUnload() const override { return false; }
  std::string txtComment() const override { return {}; }

  bool visible = true;

 private:
  std::vector<std::string>& calls_;
};

class RecordingAcqPanel : public ScopeAcqPanel {
 public:
  explicit RecordingAcqPanel(std::vector<std::string>& calls) : calls_(calls) {}
  bool boLoadedAndVisible() const override { return visible; }
  void WaveSet() override { calls_.push_back("panel.WaveSet"); }
  void ChangeEnable() override { calls_.push_back("panel.ChangeEnable"); }
  void SetParam() override { calls_.push_back("panel.SetParam"); }
  void SetUnit() override { calls_.push_back("panel.SetUnit"); }

  // Tests set this directly to choose what boLoadedAndVisible answers; commands are recorded
  // whatever its value.
  bool visible = true;

 private:
  std::vector<std::string>& calls_;
};

// Matches whole entries, so "plot.DispGraph" without its channel number counts 0.
inline int countOf(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace tev::scope::testing
