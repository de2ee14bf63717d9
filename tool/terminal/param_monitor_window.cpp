/*
 * Connects four source lists, their value boxes and the buttons to the monitor model. The
 * constructor wires the widgets and loads the stored numbers, but the lists are filled only at the
 * first activation, when the drive's status is read. After that, list changes and typed digits
 * flow into the model, the stream methods pass straight through to it, and records come back as
 * text through drawRecord. The handlers for choices, digits and list windows do nothing once the
 * window is closing.
 */
#include "tool/terminal/param_monitor_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "tool/services/config/window_rect.h"
#include "tool/services/model/qt/model_lists.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/localize.h"
#include "tool/services/text/app_paths.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/twips.h"

namespace tev::terminal {
namespace {

using ui::ControlKind;
using ui::ControlRow;

constexpr std::int32_t kRowStep = 420;

// The index ties a list to the value box beside it and to the model's source of the same number.
// Rows 0 to 3 start at 60, 480, 900 and 1320, and valueBox uses the same formula so that both stay
// level.
constexpr ControlRow source(std::int32_t i) {
  return {.name = "cmbSource", .kind = ControlKind::ComboBox, .left = 60, .top = 60 + kRowStep * i, .width = 3675,
          .height = 375, .index = i};
}
constexpr ControlRow valueBox(std::int32_t i) {
  return {.name = "txtData", .kind = ControlKind::TextBox, .left = 3780, .top = 60 + kRowStep * i, .width = 1500,
          .height = 375, .index = i};
}

// The constructor finds widgets by these names and indexes, so a change here must be made there
// too. The two cmdList buttons differ only by index and text.
constexpr ControlRow kParamMonitorWindowControls[] = {
    source(0), source(1), source(2), source(3),
    valueBox(0), valueBox(1), valueBox(2), valueBox(3),
    {.name = "picAction", .kind = ControlKind::PictureBox, .left = 6540, .top = 60, .width = 255, .height = 255},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 5400, .top = 420, .width = 1455, .height = 375,
     .textId = 1152},
    {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = 5400, .top = 900, .width = 1455, .height = 375,
     .textId = ui::MonitorWindow::kTextStart},
    {.name = "cmdList", .kind = ControlKind::CommandButton, .left = 5400, .top = 1380, .width = 1455, .height = 375,
     .textId = 3004, .index = 0},
    {.name = "cmdList", .kind = ControlKind::CommandButton, .left = 5400, .top = 1860, .width = 1455, .height = 375,
     .textId = 3006, .index = 1},
};
constexpr ui::WindowLayout kParamMonitorWindowLayout = {
    .name = "frmMonParam", .titleTextId = 5100, .width = 6960, .height = 2325, .controls = kParamMonitorWindowControls};

// The drop-down list of a source: 20 rows, 6000 twips wide.
constexpr int kVisibleRows = 20;
constexpr std::int32_t kDropDownWidth = 6000;

}  // namespace

// The model keeps references to link_ and to the context's drive model, so both must outlive it.
// It learns of a close through the callback, as it does not know the window.
ParamMonitorWindow::ParamMonitorWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::MonitorWindow(context.settings, kParamMonitorWindowLayout,
                        ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::ParamMon),
                                              .group = ui::MenuGroup::Dsp},
                        owner),
      context_(context),
      link_(context, *this),
      model_(link_, context.driveModel(), [this] { return closing(); }) {
  setObjectName(QStringLiteral("frmMonParam"));
  // CustomizeWindowHint switches off the default title bar hints, so the title and the close
  // button have to be asked for by name.
  setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                 Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  for (int i = 0; i < 4; ++i) {
    QComboBox* list = controls().get<QComboBox>("cmbSource", i);
    list->setMaxVisibleItems(kVisibleRows);
    list->view()->setMinimumWidth(ui::twipsToPixels(kDropDownWidth));
    list->installEventFilter(this);
    // This signal also fires when code changes the index. typeDigit relies on that to reach the
    // model, and firstActivate has to block it.
    connect(list, &QComboBox::currentIndexChanged, this, [this, i] { chooseSource(i); });
    lists_[static_cast<std::size_t>(i)] = list;
    QLineEdit* box = controls().get<QLineEdit>("txtData", i);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(button); }"));
    box->clear();
    boxes_[static_cast<std::size_t>(i)] = box;
  }
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  connect(controls().get<QPushButton>("cmdList", 0), &QPushButton::clicked, this,
          [this] { openList("frmTermParam"); });
  connect(controls().get<QPushButton>("cmdList", 1), &QPushButton::clicked, this, [this] { openList("frmTermMon"); });
  // A missing or unreadable file gives the defaults.
  model_.load(folder());
}

std::filesystem::path ParamMonitorWindow::folder() const {
  // Worked out from the drive family at each call, not remembered from the load.
  return services::dataPath(context_.drive.wDriveFamily, "\\DAT\\");
}

void ParamMonitorWindow::firstActivate() {
  if (closing()) return;
  if (!model_.fillLists()) return;
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    {
      // Filling is no choice: the stored number stays, listed or not.
      const QSignalBlocker quiet(lists_[i]);
      model::fillCombo(lists_[i], model_.rows(i));
    }
    // chooseSource normally sets the tip, but its signal was blocked during the fill.
    services::vSetComboTip(lists_[i]);
    boxes_[i]->clear();
  }
}

void ParamMonitorWindow::chooseSource(int i) {
  if (closing()) return;
  QComboBox* list = lists_[static_cast<std::size_t>(i)];
  const auto number = services::itemNumber(list, list->currentIndex());
  // A row without a number leaves the model's last choice in place.
  if (!number) return;
  services::vSetComboTip(list);
  model_.choose(static_cast<std::size_t>(i), *number);
}

void ParamMonitorWindow::typeDigit(int i, char digit) {
  const auto row = model_.typeDigit(static_cast<std::size_t>(i), digit);
  // The index change runs chooseSource, so each matching digit is already a choice: typing 3, 4, 2
  // selects the first number beginning with 3, then with 34, then with 342. Without a match the
  // selection stays.
  if (row) lists_[static_cast<std::size_t>(i)]->setCurrentIndex(static_cast<int>(*row));
}

// Sees the lists' events before the lists do. Gaining the focus restarts the typed number and is
// still passed on; only digit keys are consumed.
bool ParamMonitorWindow::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 4; ++i) {
    if (watched != lists_[static_cast<std::size_t>(i)]) continue;
    if (event->type() == QEvent::FocusIn) {
      model_.startTyping(static_cast<std::size_t>(i));
    } else if (event->type() == QEvent::KeyPress && !closing()) {
      const QString text = static_cast<QKeyEvent*>(event)->text();
      // Compares against the ASCII digits because QChar::isDigit also accepts digits of other
      // scripts, which would not survive the cast to char.
      if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        typeDigit(i, static_cast<char>(text[0].unicode()));
        // Consumed, so that the combo box's own keyboard search does not move the selection as
        // well.
        return true;
      }
    }
    break;
  }
  return ui::MonitorWindow::eventFilter(watched, event);
}

std::int32_t ParamMonitorWindow::startStream() { return model_.start(); }

std::int32_t ParamMonitorWindow::stopStream() { return model_.stop(); }

void ParamMonitorWindow::keepRefusedStop() { model_.keepRefusedStop(); }

void ParamMonitorWindow::stopEndedStream(const std::string& job) { model_.stopEndedStream(job); }

void ParamMonitorWindow::drawRecord(const ui::DriveAnswer& answer) {
  // The order must match the one in which start passes the numbers; otherwise a value would appear
  // beside another source and in its format.
  const auto texts = model_.valueTexts({answer.wD1, answer.wD2, answer.wD3, answer.wD4});
  for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setText(QString::fromStdString(texts[i]));
}

void ParamMonitorWindow::actionChanged() {
  // A choice made while the stream runs would change the model's number but neither the streamed
  // one nor its format, so the lists are locked until it stops.
  for (QComboBox* list : lists_) list->setEnabled(!actionRunning());
}

void ParamMonitorWindow::saveOwnFile() { model_.save(folder()); }

void ParamMonitorWindow::openList(const char* name) {
  if (closing()) return;
  // No pointer to the opened window is kept, so each click asks createWindow again; a null result
  // shows nothing.
  if (QWidget* list = ui::createWindow(name, nullptr)) list->show();
}

}  // namespace tev::terminal
