#pragma once
// Page 5 of the parameter editor, the monitor outputs, without widgets: the
// summary of the five outputs (#30 to #37), the detail of the chosen output
// (source, scale exponent, scale texts; for a digital output its source and
// bit, packed into bits 8-16 and 0-4 of #36 or #37), and the edit handlers.
// The window side (monitor_page.h) shows what the model hands its view.
// UI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tool/params/param_editor.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/model/list_rows.h"

namespace tev::params {

// The outputs of optMon(0..4).
inline constexpr std::int32_t kMonitorOutputs = 5;
// The detail frames fMon(0..2): analog 1, analog 2 and 3, digital 1 and 2.
inline constexpr std::int32_t kMonitorFrames = 3;
// The scale exponent's slider range.
inline constexpr std::int32_t kScaleMin = 8;
inline constexpr std::int32_t kScaleMax = 24;
// The digital source field: bits 8-16 (numbers 0 to 511); the bit field: bits 0-4.
inline constexpr std::int32_t kDigitalSourceMask = 0x1FF00;
inline constexpr std::int32_t kDigitalBitMask = 0x1F;
inline constexpr std::int32_t kDigitalSourceMax = 511;
// The drive's monitor of the speed ratio the speed scales use.
inline constexpr std::int32_t kRatioMonitorNo = 303;
// Texts: the first source choice (4514 + #30), the option captions, the
// scale headings of kinds 1/2 and of the source kinds 3, 5, 7 and 9.
inline constexpr std::int32_t kTextAnalog1Source = 4514;
inline constexpr std::int32_t kTextFirstOutput = 4501;
inline constexpr std::int32_t kTextCurrentHeading = 4516;
inline constexpr std::int32_t kTextSpeedHeading = 4519;

// What the model shows on the page.
class MonitorPageView {
 public:
  virtual ~MonitorPageView() = default;
  // txtMon1(box) (0..4), with the text as tool tip when `tip`.
  virtual void setSummary(std::int32_t box, const std::string& text, bool tip) = 0;
  // txtMon2(box) (0..2).
  virtual void setScaleSummary(std::int32_t box, const std::string& text) = 0;
  // Shows fMon(frame), hides the others; lblMon(frame) := `caption`.
  virtual void showDetailFrame(std::int32_t frame, const std::string& caption) = 0;
  // cmbMonDetail1: the entry of `number` selected.
  virtual void selectAnalog1Source(std::int32_t number) = 0;
  // cmbMonDetail2 (`combo` 2) or cmbMonDetail3(0) (`combo` 3) filled.
  virtual void fillSources(std::int32_t combo, const model::ListRows& rows) = 0;
  // cmbMonDetail3(1): entry `bit` selected.
  virtual void selectBit(std::int32_t bit) = 0;
  // txtMonDetail1 (`which` 1) or txtMonDetail2 (2) with its tool tip.
  virtual void setScaleBox(std::int32_t which, const std::string& text, const std::string& tip) = 0;
  virtual void setScaleBoxText(std::int32_t which, const std::string& text) = 0;
  // slMonDetail1 or slMonDetail2.
  virtual void setSlider(std::int32_t which, std::int32_t value) = 0;
  // lblMonDetail1(0..2) (`which` 1) or lblMonDetail2(0..5) (2).
  virtual void setScaleLabels(std::int32_t which, const std::vector<std::string>& labels) = 0;
};

class MonitorPageModel {
 public:
  MonitorPageModel(ParamEditor& editor, EditorSources sources, const services::DriveGlobals& drive,
                   MonitorPageView& view);

  std::int32_t wMonSourceNo() const { return sourceNo_; }
  std::int32_t wMonScaleNo() const { return scaleNo_; }
  std::int32_t output() const { return output_; }

  // vInitMonitorPage's choice lists: the first output's two sources and the
  // bit numbers "0" to "31".
  static model::ListRows monitor1Choices();
  static model::ListRows bitChoices();
  // The rows of an analog (`digital` false) or digital source list with
  // `select` selected: the parameters, then the monitors; a digital output's
  // field holds 9 bits, so its lists offer the numbers 0 to 511 only.
  model::ListRows sourceRows(std::int32_t select, bool digital) const;

  void vShowMonitorSummary();
  void vShowMonitorDetail(std::int32_t output);
  void vShowAnalogScale(std::int32_t mode);

  // optMon(i) chosen.
  void chooseOutput(std::int32_t output);
  // The handlers of the detail controls.
  void analog1SourceChosen(std::int32_t number);
  void analogSourceChosen(std::int32_t number);
  void sliderMoved(std::int32_t which, std::int32_t value);
  void scaleBoxLeft(std::int32_t which, const std::string& text);
  void digitalSourceChosen(std::int32_t number);
  void digitalBitChosen(std::int32_t bit);

  // The scale texts of a mode as the labels show them.
  std::vector<std::string> scaleLabels(std::int32_t mode);

 private:
  model::ParamValue& entry(std::int32_t no);
  std::int32_t edited(std::int32_t no) const;
  // Storing `v` in #no: online the changed flag, offline the value; the
  // edited value in both.
  void store(std::int32_t no, std::int32_t v);
  // The edited value of #no already holds the new value.
  void markStored(std::int32_t no);
  void pageEdited();
  // Monitor 303 from the drive, 0 when the read fails or offline.
  std::int32_t ratio();
  std::string scaleTip(std::int32_t no) const;
  // Runs a handler's work with the update flag set; false when it was set already.
  template <class Work>
  void handle(Work work);

  ParamEditor& editor_;
  EditorSources sources_;
  const services::DriveGlobals& drive_;
  MonitorPageView& view_;
  std::int32_t sourceNo_ = 30;
  std::int32_t scaleNo_ = 31;
  std::int32_t output_ = 0;
};

}  // namespace tev::params
