/*
 * Turns the parameters behind the five monitor outputs into texts, lists and slider positions, and
 * stores the user's choices in the value table. chooseOutput picks the parameter numbers sourceNo_
 * and scaleNo_ from kOutputs, and the change handlers and scale labels work on those, so the
 * output has to be chosen first. Each change handler runs inside handle(), stores the value, marks
 * the page as edited and redraws what depends on it. The handlers do not write to the drive
 * themselves; ratio() only reads from it.
 */
#include "tool/params/monitor_page_model.h"

#include <algorithm>
#include <cstdio>

#include "tool/services/lang/language.h"
#include "tool/services/model/analog_scale.h"
#include "tool/services/util/typed_number.h"

namespace tev::params {
namespace {

struct OutputPlace {
  std::int32_t frame;
  std::int32_t source;
  std::int32_t scale;  // 0: a digital output keeps the scale number it had
};

// Indexed by output number. Output 2, for example, uses frame 1, takes its source from parameter
// 34 and its scale from parameter 35.
constexpr std::array<OutputPlace, kMonitorOutputs> kOutputs = {{
    {0, 30, 31},
    {1, 32, 33},
    {1, 34, 35},
    {2, 36, 0},
    {2, 37, 0},
}};

// Code 4 of the typed-number check: a 32-bit decimal number.
using services::kDecimal32;

std::string hex8(std::int32_t value) {
  // Eight digits and the terminating zero. The unsigned cast shows a negative value by its bit
  // pattern, so -1 gives FFFFFFFF.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

// Scale kinds are named by the first number of a pair, so just the odd ones have a heading; 0
// means none.
std::int32_t headingOf(std::int32_t kind) {
  switch (kind) {
    case 3: return 4517;
    case 5: return 4518;
    case 7: return 4519;
    case 9: return 4520;
    default: return 0;
  }
}

std::string marked(std::int32_t textId) { return "(*) " + services::csGetLangText(textId); }

}  // namespace

MonitorPageModel::MonitorPageModel(ParamEditor& editor, EditorSources sources, const services::DriveGlobals& drive,
                                   MonitorPageView& view)
    : editor_(editor), sources_(sources), drive_(drive), view_(view) {}

model::ListRows MonitorPageModel::monitor1Choices() {
  model::ListRows rows;
  rows.rows.push_back({services::csGetLangText(kTextAnalog1Source), 0});
  rows.rows.push_back({services::csGetLangText(kTextAnalog1Source + 1), 1});
  return rows;
}

// The numbers equal the row positions, which selectBit on the page relies on.
model::ListRows MonitorPageModel::bitChoices() {
  model::ListRows rows;
  for (std::int32_t bit = 0; bit <= 31; ++bit) rows.rows.push_back({std::to_string(bit), bit});
  return rows;
}

model::ListRows MonitorPageModel::sourceRows(std::int32_t select, bool digital) const {
  const std::int32_t status = sources_.registers.wStatusReg1;
  model::ListRows rows = model::parameterRows(sources_.model, select, status);
  model::ListRows monitors = model::monitorRows(sources_.model, select, status);
  rows.rows.insert(rows.rows.end(), monitors.rows.begin(), monitors.rows.end());
  if (digital) {
    std::erase_if(rows.rows, [](const model::ListRow& row) { return row.number < 0 || row.number > kDigitalSourceMax; });
  }
  // Joining the two lists and erasing rows shifts the positions, so the selected row is searched
  // for again; -1 means that the number is not in the list.
  const auto found = std::find_if(rows.rows.begin(), rows.rows.end(),
                                  [select](const model::ListRow& row) { return row.number == select; });
  rows.selected = found == rows.rows.end() ? -1 : static_cast<std::int32_t>(found - rows.rows.begin());
  return rows;
}

// `no` has to be a valid index into udParamValues, as there is no fallback entry here.
model::ParamValue& MonitorPageModel::entry(std::int32_t no) {
  return sources_.model.values.udParamValues[static_cast<std::size_t>(no)];
}

std::int32_t MonitorPageModel::edited(std::int32_t no) const {
  return sources_.model.values.udParamValues[static_cast<std::size_t>(no)].wEditValue;
}

void MonitorPageModel::store(std::int32_t no, std::int32_t v) {
  entry(no).wEditValue = v;
  markStored(no);
}

// Call it after wEditValue is set: offline that value is copied to wValue, online the entry is
// flagged as changed instead.
void MonitorPageModel::markStored(std::int32_t no) {
  model::ParamValue& e = entry(no);
  if (editor_.online()) {
    e.boChanged = model::kFlagOn;
  } else {
    e.wValue = e.wEditValue;
  }
}

void MonitorPageModel::pageEdited() { editor_.state().setEdited(editor_.state().wPageNo, true); }

std::int32_t MonitorPageModel::ratio() {
  // Offline and after a failed read the ratio is 0, which goes on to the scale texts like any
  // other value.
  if (!editor_.online()) return 0;
  std::int16_t count = 0;
  std::int32_t format = 0;
  std::int32_t value = 0;
  if (sources_.wrappers.wAmpGetParam(sources_.settings.wActiveCh, kRatioMonitorNo, 0, count, format, value) !=
      shell::amp::RET_OK) {
    return 0;
  }
  return value;
}

std::string MonitorPageModel::scaleTip(std::int32_t no) const {
  return sources_.model.params.csGetParamRangeText(no) + "  " + sources_.model.params.csGetParamUnitText(no);
}

// Changes the work makes to the widgets fire their signals again. Those calls find the flag up and
// return, so setting the slider from scaleBoxLeft does not run sliderMoved as a second edit.
template <class Work>
void MonitorPageModel::handle(Work work) {
  EditorState& state = editor_.state();
  if (state.boUpdating) return;
  state.boUpdating = model::kFlagOn;
  work();
  state.boUpdating = 0;
}

void MonitorPageModel::vShowMonitorSummary() {
  const std::int32_t kind = drive_.wDriveKindValue;
  view_.setSummary(0, services::csGetLangText(kTextAnalog1Source + edited(30)), false);
  view_.setSummary(1, model::csGetParamLabel(sources_.model, edited(32), kind), true);
  view_.setSummary(2, model::csGetParamLabel(sources_.model, edited(34), kind), true);
  // The digital parameters are shown whole, with the source and bit fields together in one hex
  // number.
  view_.setSummary(3, "#036:" + hex8(edited(36)), false);
  view_.setSummary(4, "#037:" + hex8(edited(37)), false);
  view_.setScaleSummary(0, std::to_string(edited(31)));
  view_.setScaleSummary(1, std::to_string(edited(33)));
  view_.setScaleSummary(2, std::to_string(edited(35)));
  editor_.vEnableRegistButtons();
}

void MonitorPageModel::vShowMonitorDetail(std::int32_t output) {
  if (output < 0 || output >= kMonitorOutputs) return;
  EditorState& state = editor_.state();
  // The earlier state is put back at the end instead of 0, so a caller that already holds the flag
  // keeps it.
  const std::uint8_t updating = state.boUpdating;
  state.boUpdating = model::kFlagOn;
  const OutputPlace& place = kOutputs[static_cast<std::size_t>(output)];
  if (output == 0) {
    view_.selectAnalog1Source(edited(30));
    view_.setScaleBox(1, std::to_string(edited(31)), scaleTip(31));
    // The box shows the stored number even when it lies outside the slider's limits; the slider
    // then stands at the nearer end.
    view_.setSlider(1, std::clamp(edited(31), kScaleMin, kScaleMax));
    vShowAnalogScale(0);
  } else if (place.frame == 1) {
    view_.fillSources(2, sourceRows(edited(place.source), false));
    view_.setScaleBox(2, std::to_string(edited(place.scale)), scaleTip(place.scale));
    view_.setSlider(2, std::clamp(edited(place.scale), kScaleMin, kScaleMax));
    vShowAnalogScale(1);
  } else {
    const std::int32_t value = edited(place.source);
    // The source number sits 8 bits up and the bit number below it: source 5 is stored as 5 * 256
    // = 1280, and shifting back gives 5.
    view_.fillSources(3, sourceRows((value & kDigitalSourceMask) >> 8, true));
    view_.selectBit(value & kDigitalBitMask);
  }
  state.boUpdating = updating;
}

// Mode 0 returns three labels and mode 1 six, matching the number of label controls on each frame.
std::vector<std::string> MonitorPageModel::scaleLabels(std::int32_t mode) {
  const std::int32_t shift = edited(scaleNo_);
  std::vector<std::string> labels;
  if (mode == 0) {
    const std::int32_t r = ratio();
    labels = {marked(kTextSpeedHeading), model::csGetAnalogScaleText(7, shift, r),
              model::csGetAnalogScaleText(8, shift, r)};
    return labels;
  }
  labels = {marked(kTextCurrentHeading), model::csGetAnalogScaleText(1, shift, 0),
            model::csGetAnalogScaleText(2, shift, 0)};
  const std::int32_t kind = sources_.model.params.wGetAnalogScaleKind(edited(sourceNo_));
  // Without a scale of its own the source gets three blanks, which keeps the count at six.
  if (kind <= 0) {
    labels.insert(labels.end(), {"", "", ""});
    return labels;
  }
  // Only kind 7 needs the ratio, so the other kinds cost no read from the drive. Its texts are
  // then 7 and 8, the same pair mode 0 uses.
  const std::int32_t r = kind == 7 ? ratio() : 0;
  labels.push_back(marked(headingOf(kind)));
  labels.push_back(model::csGetAnalogScaleText(kind, shift, r));
  labels.push_back(model::csGetAnalogScaleText(kind + 1, shift, r));
  return labels;
}

// Modes count from 0 and the view's label sets from 1.
void MonitorPageModel::vShowAnalogScale(std::int32_t mode) { view_.setScaleLabels(mode + 1, scaleLabels(mode)); }

void MonitorPageModel::chooseOutput(std::int32_t output) {
  if (output < 0 || output >= kMonitorOutputs) return;
  const OutputPlace& place = kOutputs[static_cast<std::size_t>(output)];
  view_.showDetailFrame(place.frame, services::csGetLangText(kTextFirstOutput + output));
  output_ = output;
  sourceNo_ = place.source;
  // Going from output 1 to output 3 leaves 33 here, because a digital output has no scale
  // parameter. All of this is set before the detail is drawn, since the scale labels read
  // sourceNo_ and scaleNo_.
  if (place.scale != 0) scaleNo_ = place.scale;
  vShowMonitorDetail(output);
}

// The labels of analog output 1 do not depend on its source, so they need no redraw here.
void MonitorPageModel::analog1SourceChosen(std::int32_t number) {
  handle([&] {
    store(sourceNo_, number);
    pageEdited();
    vShowMonitorSummary();
  });
}

void MonitorPageModel::analogSourceChosen(std::int32_t number) {
  handle([&] {
    store(sourceNo_, number);
    pageEdited();
    vShowMonitorSummary();
    // The lower three labels follow the kind of the chosen source.
    vShowAnalogScale(1);
  });
}

void MonitorPageModel::sliderMoved(std::int32_t which, std::int32_t value) {
  handle([&] {
    // Stored first, so that the box, the summary and the labels below read the new value from the
    // table.
    store(scaleNo_, std::clamp(value, kScaleMin, kScaleMax));
    view_.setScaleBoxText(which, std::to_string(edited(scaleNo_)));
    pageEdited();
    vShowMonitorSummary();
    vShowAnalogScale(which - 1);
  });
}

void MonitorPageModel::scaleBoxLeft(std::int32_t which, const std::string& text) {
  handle([&] {
    std::int32_t low = 0;
    std::int32_t high = 0;
    sources_.model.params.boGetParamRange(scaleNo_, low, high);
    const std::int32_t previous = edited(scaleNo_);
    const services::TypedNumberRule rule = services::typedNumberRule(kDecimal32, 0, low, high);
    std::string typed = text;
    // Text the typed-number rule refuses is replaced by the previous value, in the box and for the
    // parameter's own check that follows.
    if (!services::typedNumberAccepted(typed, rule)) {
      typed = services::typedNumberText(previous, rule);
      view_.setScaleBoxText(which, typed);
    }
    std::int32_t value = previous;
    if (sources_.model.params.boCheckParamInput(scaleNo_, typed, previous, value)) {
      store(scaleNo_, value);
      // The slider may be clamped, but the stored value is not: the signal from this call is
      // ignored while the flag is up.
      view_.setSlider(which, std::clamp(edited(scaleNo_), kScaleMin, kScaleMax));
    } else {
      view_.setScaleBoxText(which, std::to_string(value));
    }
    pageEdited();
    vShowMonitorSummary();
    vShowAnalogScale(which - 1);
  });
}

void MonitorPageModel::digitalSourceChosen(std::int32_t number) {
  handle([&] {
    model::ParamValue& e = entry(sourceNo_);
    // Replaces the source field and keeps the other bits, the bit number among them; the mask cuts
    // off what does not fit the field.
    e.wEditValue = (e.wEditValue & ~kDigitalSourceMask) | ((number * 256) & kDigitalSourceMask);
    markStored(sourceNo_);
    pageEdited();
    vShowMonitorSummary();
  });
}

void MonitorPageModel::digitalBitChosen(std::int32_t bit) {
  handle([&] {
    model::ParamValue& e = entry(sourceNo_);
    // The counterpart for the bit field: the source number above it stays as it is.
    e.wEditValue = (e.wEditValue & ~kDigitalBitMask) | (bit & kDigitalBitMask);
    markStored(sourceNo_);
    pageEdited();
    vShowMonitorSummary();
  });
}

}  // namespace tev::params
