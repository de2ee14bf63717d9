#pragma once
// A window's controls declared as a table, as the window was drawn: name, kind,
// place and size in twips, caption text id and index within a control array.
// One builder (window_builder.h) creates, places and localises the widgets
// from the table; the window's code looks its controls up by name.
//
//   constexpr ControlRow kControls[] = {
//     {.name = "fPort", .kind = ControlKind::Frame, .left = 120, .top = 480, .width = 2400, .height = 1200},
//     {.name = "optPortOn", .kind = ControlKind::OptionButton, .left = 120, .top = 600, .width = 900,
//      .height = 255, .textId = 1102, .container = "fPort"},
//     {.name = "optCh", .kind = ControlKind::OptionButton, ..., .index = 0},
//   };
//
// Coordinates are relative to the control's container: the window's client
// area, or the frame named in `container` ("fPort", or "fPage(1)" for a member
// of a frame array), which must come earlier in the table. Option buttons of
// one container exclude each other.

#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

namespace tev::ui {

// Twips for a length in pixels (15 twips a pixel), for the tables of windows
// drawn in pixels.
constexpr std::int32_t px(std::int32_t pixels) { return pixels * 15; }

enum class ControlKind {
  Label,         // QLabel
  CommandButton, // QPushButton
  ToggleButton,  // QPushButton that stays down until clicked again
  OptionButton,  // QRadioButton
  CheckBox,      // QCheckBox
  TextBox,       // QLineEdit
  MultiLineText, // QPlainTextEdit (a multi-line text box)
  ComboBox,      // QComboBox, a drop-down list
  ListBox,       // QListWidget
  Frame,         // QGroupBox; its caption is its title
  PictureBox,    // QLabel showing a picture
  ProgressBar,   // QProgressBar
  Line,          // QFrame drawn as a line
  Chart,         // chart::ChartView, the chart control (tool/ui/chart/)
  TabStrip,      // QTabBar; the window adds its tabs (setTabTextIds for their text ids)
  Slider,        // QSlider, horizontal when wider than high
  Grid,          // RecordGrid (grid/record_grid.h), a grid over records
  ListView,      // ReportView (report_view.h), a list view in report style
};

// The kind's name as the localiser knows it ("Label", "TextBox", "Line", ...).
QString kindName(ControlKind kind);

struct ControlRow {
  std::string_view name;
  ControlKind kind = ControlKind::Label;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t textId = 0;       // caption text; 0 none
  std::int32_t index = -1;       // index within a control array; -1 not an array
  std::string_view container{};  // frame the control lies in; empty: the window
  std::int32_t toolTipId = 0;    // tool tip text; 0 none
  std::string_view caption{};    // fixed caption when the control has no text id ("OK")
  bool visible = true;
  bool enabled = true;
};

struct WindowLayout {
  std::string_view name;         // object name of the window ("frmMain")
  std::int32_t titleTextId = 0;  // title text; 0: `title` as given
  std::int32_t width = 0;        // client area in twips
  std::int32_t height = 0;
  bool fixedSize = true;         // a fixed dialog border: the user cannot resize it
  std::span<const ControlRow> controls{};
  std::string_view title{};      // fixed title when there is no text id
};

}  // namespace tev::ui
