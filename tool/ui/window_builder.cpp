/*
 * Turns a control table into live widgets. buildWindow walks the rows in order, finds each row's
 * parent among the controls already built, makes the widget for its kind, sets its properties and
 * geometry, and enters it in the map under name and index. Because parents are looked up in that
 * same map, a container's row must come before the rows inside it. The localiser runs last, when
 * every control carries its text ids. The widgets belong to their Qt parents; the map holds plain
 * pointers, which are valid only while those widgets live.
 */
#include "tool/ui/window_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <charconv>

#include "tool/services/qt/controls.h"
#include "tool/services/qt/localize.h"
#include "tool/ui/chart/chart_view.h"
#include "tool/ui/grid/record_grid.h"
#include "tool/ui/report_view.h"
#include "tool/ui/twips.h"

namespace tev::ui {
namespace {

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The caption goes only to kinds that show a text of their own; combo boxes, lists, pictures,
// bars, lines, charts, tabs, sliders, grids and list views start without it.
QWidget* createControl(const ControlRow& row, QWidget* parent) {
  const QString caption = toQString(row.caption);
  switch (row.kind) {
    case ControlKind::Label: {
      auto label = new QLabel(caption, parent);
      // Without this a QLabel guesses the format, and a caption that looks like markup would be
      // shown as rich text.
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case ControlKind::CommandButton: return new QPushButton(caption, parent);
    case ControlKind::ToggleButton: {
      auto toggle = new QPushButton(caption, parent);
      toggle->setCheckable(true);
      return toggle;
    }
    case ControlKind::OptionButton: return new QRadioButton(caption, parent);
    case ControlKind::CheckBox: return new QCheckBox(caption, parent);
    case ControlKind::TextBox: return new QLineEdit(caption, parent);
    case ControlKind::MultiLineText: {
      auto text = new QPlainTextEdit(parent);
      text->setPlainText(caption);
      return text;
    }
    case ControlKind::ComboBox: return new QComboBox(parent);
    case ControlKind::ListBox: return new QListWidget(parent);
    case ControlKind::Frame: return new QGroupBox(caption, parent);
    case ControlKind::PictureBox: {
      auto picture = new QLabel(parent);
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return picture;
    }
    case ControlKind::ProgressBar: {
      auto bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::Line: {
      auto line = new QFrame(parent);
      // The longer side gives the direction: a row 15 wide and 1200 high becomes a vertical line,
      // and equal sides give a horizontal one.
      line->setFrameShape(row.height > row.width ? QFrame::VLine : QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      return line;
    }
    case ControlKind::Chart: return new chart::ChartView(parent);
    case ControlKind::TabStrip: {
      auto tabs = new QTabBar(parent);
      tabs->setExpanding(false);
      tabs->setDrawBase(true);
      return tabs;
    }
    case ControlKind::Slider: {
      auto slider = new QSlider(row.height > row.width ? Qt::Vertical : Qt::Horizontal, parent);
      slider->setTickPosition(QSlider::TicksBelow);
      return slider;
    }
    case ControlKind::Grid: return new RecordGrid(parent);
    case ControlKind::ListView: return new ReportView(parent);
  }
  // Reached only for a kind that matches no case; the plain widget still takes a name, a place and
  // a map entry.
  return new QWidget(parent);
}

}  // namespace

QWidget* ControlMap::find(std::string_view name, std::int32_t index) const {
  const auto found = controls_.find(std::pair<std::string, std::int32_t>(std::string(name), index));
  return found == controls_.end() ? nullptr : found->second;
}

std::vector<QWidget*> ControlMap::array(std::string_view name) const {
  std::vector<QWidget*> members;
  for (const auto& [key, control] : controls_) {
    // A control outside an array has index -1 and is left out, even when it shares the name.
    if (key.first == name && key.second >= 0) members.push_back(control);  // the map keeps index order
  }
  return members;
}

void ControlMap::add(std::string_view name, std::int32_t index, QWidget* control) {
  // emplace keeps the first entry when name and index repeat, so a duplicate row is reported
  // instead of replacing a control.
  const bool inserted = controls_.emplace(std::pair<std::string, std::int32_t>(std::string(name), index), control).second;
  if (!inserted) throw std::invalid_argument("control listed twice: " + describe(name, index));
}

std::string ControlMap::describe(std::string_view name, std::int32_t index) {
  std::string text(name);
  if (index >= 0) text += "(" + std::to_string(index) + ")";
  return text;
}

namespace {

// The container named "fFrame", or a member of a frame array named "fPage(1)".
QWidget* findContainer(const ControlMap& map, std::string_view container) {
  const std::size_t open = container.find('(');
  // Without a closing bracket at the end the whole text is taken as a plain name. The search for
  // the opening bracket comes first, so back() is not reached for an empty text.
  if (open == std::string_view::npos || container.back() != ')') return map.find(container);
  // For "fPage(1)" the bracket is at 5 and the size is 8, so one character is taken from position
  // 6: "1".
  const std::string_view digits = container.substr(open + 1, container.size() - open - 2);
  std::int32_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The number must fill the brackets: "fPage()" and "fPage(1x)" both yield null, which
  // buildWindow reports as an unlisted container.
  if (error != std::errc() || end != digits.data() + digits.size()) return nullptr;
  return map.find(container.substr(0, open), index);
}

}  // namespace

ControlMap buildWindow(QWidget& window, const WindowLayout& layout, BuildOptions options) {
  ControlMap map;
  window.setObjectName(toQString(layout.name));
  // A window with a text id gets no title here; the id is left in the tag property for the
  // localiser, so with localize off the title stays unset.
  if (layout.titleTextId > 0) {
    window.setProperty(services::kTagProperty, layout.titleTextId);
  } else {
    window.setWindowTitle(toQString(layout.title));
  }
  for (const ControlRow& control : layout.controls) {
    QWidget* parent = &window;
    if (!control.container.empty()) {
      parent = findContainer(map, control.container);
      if (!parent) {
        throw std::invalid_argument("control " + std::string(control.name) + " lies in " +
                                    std::string(control.container) + ", which the table does not list before it");
      }
    }
    QWidget* widget = createControl(control, parent);
    widget->setObjectName(toQString(control.name));
    widget->setProperty(services::kKindProperty, kindName(control.kind));
    if (control.textId > 0) widget->setProperty(services::kTagProperty, control.textId);
    if (control.toolTipId > 0) widget->setProperty(services::kToolTipIdProperty, control.toolTipId);
    if (control.index >= 0) widget->setProperty(kIndexProperty, control.index);
    // Qt places a child relative to its parent, so left and top count from the container's corner:
    // 150 twips inside a frame is 10 pixels from the frame's edge, wherever the frame lies.
    widget->setGeometry(twipsRect(control.left, control.top, control.width, control.height));
    widget->setEnabled(control.enabled);
    widget->setVisible(control.visible);
    // If this throws for a repeated row, the new widget already has a parent and is deleted with
    // it.
    map.add(control.name, control.index, widget);
  }
  const QSize size = twipsSize(layout.width, layout.height);
  if (layout.fixedSize) {
    window.setFixedSize(size);
  } else {
    window.resize(size);
  }
  if (options.localize) services::vLocalizeForm(&window);
  return map;
}

std::int32_t controlIndex(const QWidget* control) {
  if (!control) return -1;
  const QVariant index = control->property(kIndexProperty);
  return index.isValid() ? index.toInt() : -1;
}

}  // namespace tev::ui
