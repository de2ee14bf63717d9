/*
 * Joins the wizard's widgets to its WizardModel and carries traffic both ways. A user action goes
 * through the connections made in connectControls to the model, and the model answers by calling
 * stateChanged, which copies its state back into the widgets. Timer ticks and the drive's answers
 * are passed on to the model too, while the model reaches message boxes, other windows and the
 * drive work through the WizardView methods. The constructor's order matters: timers, link and
 * busy display exist before the model that is given them, and the controls are filled and
 * connected before the model loads.
 */
#include "tool/tuning/wizard_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tuning/fra_window.h"
#include "tool/tuning/program_filter_link.h"
#include "tool/tuning/program_wizard_link.h"
#include "tool/tuning/wizard_layout.h"
#include "tool/ui/cut_text_tip.h"
#include "tool/ui/lamp_pictures.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/twips.h"
#include "tool/ui/window_list.h"

namespace tev::tuning {
namespace {

// The names must match the control table's, because box() looks the widgets up by them. The empty
// result is reached only by a value that is no enumerator.
std::string_view boxName(WizardBox box) {
  switch (box) {
    case WizardBox::txtData: return "txtData";
    case WizardBox::txtPrmValAuto: return "txtPrmValAuto";
    case WizardBox::txtParamVal: return "txtParamVal";
    case WizardBox::txtFraTogetherVal: return "txtFraTogetherVal";
  }
  return {};
}

// The label boxes filled with their parameter's label at load.
struct LabelBox {
  std::string_view name;
  // -1 marks a single control; 0 and up is the place in a control array.
  int index;
  std::int32_t number;
};
// A parameter may label more than one box: number 2 fills both txtParam002 and txtFraTogether 0.
constexpr LabelBox kLabelBoxes[] = {
    {"txtName", 0, 20},       {"txtName", 1, 21},       {"txtName", 2, 22},       {"txtName", 3, 23},
    {"txtName", 4, 24},       {"txtName", 5, 25},       {"txtName", 6, 27},       {"txtName", 7, 1},
    {"txtParam000", -1, 0},   {"txtParam001", -1, 1},   {"txtParam051", -1, 51},  {"txtParam053", -1, 53},
    {"txtParam002", -1, 2},   {"txtParam008", -1, 8},   {"txtFraTogether", 0, 2}, {"txtFraTogether", 1, 8},
    {"txtFraTogether", 2, 12}, {"txtParamMsg", 0, 14},  {"txtParamMsg", 1, 15},   {"txtParamMsg", 2, 16},
};

// A frame without border and title.
void makeBorderless(QGroupBox* frame) {
  // The style sheet selects by object name, so group boxes nested inside the frame keep their own
  // border. The frame therefore needs its object name before this runs.
  frame->setFlat(true);
  frame->setTitle(QString());
  frame->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: none; margin: 0; padding: 0; }").arg(frame->objectName()));
}

QString text(std::int32_t id) { return services::uiText(services::csGetLangText(id)); }

// Black has no return of its own in the switch; it shares the final one with any value that is no
// enumerator.
ui::SigImage sigImage(SigImage image) {
  switch (image) {
    case SigImage::Green: return ui::SigImage::Green;
    case SigImage::Yellow: return ui::SigImage::Yellow;
    case SigImage::Red: return ui::SigImage::Red;
    case SigImage::Black: break;
  }
  return ui::SigImage::Black;
}

// The layers of a lamp, drawn over each other at the picture's origin.
void paintLamp(QLabel* picture, const std::vector<SigImage>& layers) {
  // The lamp is a square on the shorter side: a label of 40 by 24 pixels gets a 24 pixel picture
  // in its top left corner.
  const int size = std::min(picture->width(), picture->height());
  QPixmap pixmap(picture->size());
  // A new QPixmap has undefined content, so it is cleared before the layers are drawn; later
  // layers cover earlier ones.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  for (SigImage layer : layers) painter.drawPixmap(0, 0, ui::sigPicture(sigImage(layer), size));
  painter.end();
  picture->setPixmap(pixmap);
}

}  // namespace

// The array index is the enumerator's value, so WizardTimer must keep counting from 0 without
// gaps, up to kWizardTimers. Index 0 is Status at 500 ms, 1 is Advice at 100 ms, and 2 takes the
// last branch, Motion at 250 ms. Each connection holds its own copy of `fired`.
QtWizardTimers::QtWizardTimers(std::function<void(WizardTimer)> fired) {
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    timers_[i] = std::make_unique<QTimer>();
    const auto timer = static_cast<WizardTimer>(i);
    timers_[i]->setInterval(timer == WizardTimer::Status   ? kStatusIntervalMs
                            : timer == WizardTimer::Advice ? kAdviceIntervalMs
                                                           : kMotionIntervalMs);
    QObject::connect(timers_[i].get(), &QTimer::timeout, [fired, timer] { fired(timer); });
  }
}

// Starting a QTimer that already runs restarts its interval, so the next tick comes a full
// interval after the latest start.
void QtWizardTimers::start(WizardTimer timer) { timers_[static_cast<std::size_t>(timer)]->start(); }

void QtWizardTimers::stop(WizardTimer timer) { timers_[static_cast<std::size_t>(timer)]->stop(); }

bool QtWizardTimers::running(WizardTimer timer) const { return timers_[static_cast<std::size_t>(timer)]->isActive(); }

WizardWindow::WizardWindow(shell::ProgramContext& context, QWidget* owner, ui::WindowOpener opener,
                           EntryEditor editEntry)
    : ui::ToolWindow(context.settings, wizardLayout(), {.group = ui::MenuGroup::Tools}, owner),
      context_(context),
      opener_(std::move(opener)),
      editEntry_(std::move(editEntry)) {
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  timers_ = std::make_unique<QtWizardTimers>([this](WizardTimer timer) {
    // The timers are made before the model, so the callback has to allow for a null model_.
    if (!model_) return;
    switch (timer) {
      case WizardTimer::Status: model_->timStatusTick(); break;
      case WizardTimer::Advice: model_->timAdviceTick(); break;
      case WizardTimer::Motion: model_->timMotionTick(); break;
    }
  });
  link_ = std::make_unique<ProgramWizardLink>(context, *this);
  busy_ = std::make_unique<ProgramFilterBusy>(context, this, nullptr);
  model_ = std::make_unique<WizardModel>(context.driveModel().values, context.driveModel().tables, *link_,
                                         static_cast<WizardView&>(*this), *busy_, *timers_);
  model_->wLanguage = context.settings.wLanguage;
  // The lambda keeps a reference to the context, which must therefore outlive the model.
  model_->paramDefault = [&context](std::int32_t no, std::int32_t& value) {
    return context.driveModel().params.boGetParamDefault(no, value);
  };
  const ui::ControlMap& c = controls();
  for (const char* name : {"fmSvTop", "frmFilterManual", "frmMoreParam", "frmTechnical"}) makeBorderless(c.get<QGroupBox>(name));
  for (QWidget* frame : c.array("fmCategory")) static_cast<QGroupBox*>(frame)->setTitle(QString());
  for (QWidget* frame : c.array("fFilter")) static_cast<QGroupBox*>(frame)->setTitle(QString());
  for (QWidget* box : c.array("txtData")) static_cast<QLineEdit*>(box)->setAlignment(Qt::AlignRight);
  // Qt makes push buttons in a dialog auto-default, so Enter typed in a value box could otherwise
  // click one of them.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  for (QWidget* box : c.array("txtMoveCode")) static_cast<QLineEdit*>(box)->setReadOnly(true);
  fillTableLists();
  fillLabels();
  connectControls();
  // The load.
  context_.menuSlots.boSvWezOpen = true;
  // Comes last because stateChanged, once model_ is set, touches the filled lists and boxes.
  // Before model_ is set it returns at once.
  model_->load();
}

// Covers a window destroyed without having been closed. After a normal close unloading() has
// already unloaded the model, and the check keeps that from happening twice.
WizardWindow::~WizardWindow() {
  if (model_ && !model_->unloaded()) {
    model_->unload();
    context_.menuSlots.boSvWezOpen = false;
  }
  // The timers call into the model: they go first.
  timers_.reset();
}

// Runs once, from the constructor, so the labels are those for the drive kind known at that
// moment.
void WizardWindow::fillLabels() {
  const ui::ControlMap& c = controls();
  for (const LabelBox& l : kLabelBoxes) {
    auto* box = c.get<QLineEdit>(l.name, l.index);
    box->setReadOnly(true);
    const QString label =
        services::uiText(model::csGetParamLabel(context_.driveModel(), l.number, context_.drive.wDriveKindValue));
    ui::showName(*box, label);
  }
}

void WizardWindow::fillTableLists() {
  for (int row = 0; row < kTestRows; ++row) {
    auto* list = controls().get<QComboBox>("cmbTableNo", row);
    // The list starts at 0 and includes kLastTableNo, so an item's index equals its table number.
    // cmbTableNoClick and stateChanged both rely on that.
    for (std::int32_t table = 0; table <= kLastTableNo; ++table) list->addItem(QString::number(table));
    list->setCurrentIndex(kTestTablesAtLoad[static_cast<std::size_t>(row)]);
  }
}

// A row outside udParamBind throws std::out_of_range instead of reading past the table.
QLineEdit* WizardWindow::box(int row) const {
  const ParamBind& b = udParamBind.at(static_cast<std::size_t>(row));
  return controls().get<QLineEdit>(boxName(b.box), b.index);
}

// Uses clicked, activated and textEdited on purpose: Qt does not emit them when code calls
// setChecked, setCurrentIndex or setText. With toggled, currentIndexChanged or textChanged, each
// refresh by stateChanged would come back to the model as if the user had acted.
void WizardWindow::connectControls() {
  const ui::ControlMap& c = controls();
  // An index of -1 means a single button, otherwise a member of a control array. The reference to
  // the control map is used only while connecting; the slot itself keeps just `fn`.
  const auto onClick = [this, &c](const char* name, std::function<void()> fn, int index = -1) {
    connect(c.get<QPushButton>(name, index), &QPushButton::clicked, this, [fn = std::move(fn)] { fn(); });
  };
  onClick("cmdNext", [this] { model_->cmdNextClick(); });
  onClick("cmdBack", [this] { model_->cmdBackClick(); });
  onClick("cmdCancel", [this] { model_->cmdCancelClick(); });
  onClick("cmdWrite", [this] { model_->vWriteEEPROM(); });
  onClick("cmdSirial", [this] { model_->operationRightSwitchClick(); });
  onClick("cmdServo", [this] { model_->cmdServoClick(); });
  onClick("cmdMoveStart", [this] { model_->cmdMoveStartClick(); });
  onClick("cmdErrorReset", [this] { model_->cmdErrorResetClick(); }, 1);
  onClick("cmdAutoRegist", [this] { model_->cmdAutoRegistClick(); });
  onClick("cmdFFT", [this] { model_->cmdFFTClick(); });
  onClick("cmdFraParamRegist", [this] { model_->cmdFraParamRegistClick(); });
  onClick("cmdAutoLimit", [this] { model_->cmdAutoLimitClick(); });
  onClick("cmdEntryFF", [this] { model_->cmdEntryFFClick(); });
  onClick("cmdEmStop", [this] { model_->cmdEmStopClick(); });
  onClick("cmdOscilloscope", [this] { model_->cmdOscilloscopeClick(); });
  onClick("cmdErrorReset", [this] { model_->cmdErrorResetClick(); }, 0);
  connect(c.get<QCheckBox>("cbTechnical"), &QCheckBox::clicked, this, [this](bool on) { model_->cbTechnicalClick(on); });
  for (int row = 0; row < kTestRows; ++row) {
    onClick("cmdTableSetting", [this, row] { model_->cmdTableSettingClick(row); }, row);
    onClick("cmdTableExec", [this, row] { model_->cmdTableExecClick(row); }, row);
    connect(c.get<QComboBox>("cmbTableNo", row), &QComboBox::activated, this,
            [this, row](int index) { model_->cmbTableNoClick(row, index); });
  }
  connect(c.get<QCheckBox>("chkAutoMoreDetails"), &QCheckBox::clicked, this,
          [this](bool on) { model_->chkAutoMoreDetailsClick(on); });
  for (int i = 0; i < 3; ++i) {
    // The button's index is cast to FilterStart and stateChanged casts it back, so the buttons
    // must stay in the enumerators' order.
    connect(c.get<QRadioButton>("obInitFilter", i), &QRadioButton::clicked, this,
            [this, i] { model_->obInitFilterClick(static_cast<FilterStart>(i)); });
  }
  connect(c.get<QCheckBox>("cbFF_Next"), &QCheckBox::clicked, this, [this](bool on) { model_->cbFFNextClick(on); });
  for (int group = 0; group < kFilterGroups; ++group) {
    connect(c.get<QCheckBox>("chkFilter", group), &QCheckBox::clicked, this,
            [this, group](bool on) { model_->chkFilterClick(group, on); });
  }
  for (int row = 0; row < kBindRows; ++row) {
    connect(box(row), &QLineEdit::textEdited, this,
            [this, row](const QString& t) { model_->boxEdited(row, t.toStdString()); });
  }
}

// Copies the model's whole state into the widgets, whatever part of it changed. showing_ stops a
// nested call: one that arrives during a refresh returns at once, and the running refresh reads
// the rest of the state live from the model.
void WizardWindow::stateChanged() {
  if (!model_ || showing_) return;
  showing_ = true;
  const WizardModel& m = *model_;
  const ui::ControlMap& c = controls();
  for (int page = 0; page < kPages; ++page) c.find("fmCategory", page)->setVisible(page == m.wPage);
  c.find("fmSvTop")->setEnabled(m.fmSvTopEnabled);
  c.find("cmdBack")->setVisible(m.cmdBackShown);
  c.get<QPushButton>("cmdNext")->setText(
      services::uiText(services::csGetLangText(m.cmdNextCaption == kCaptionFinish ? kTextFinish : kTextNext)));
  for (int row = 0; row < kBindRows; ++row) {
    QLineEdit* b = box(row);
    const QString shown = QString::fromStdString(m.boxText[static_cast<std::size_t>(row)]);
    // setText moves the cursor to the end, so equal text is left alone. If the user types 5 in the
    // middle of 12, boxEdited has already stored 152, the texts match and the cursor stays behind
    // the 5.
    if (b->text() != shown) b->setText(shown);
  }
  for (int group = 0; group < kFilterGroups; ++group) {
    c.get<QCheckBox>("chkFilter", group)->setChecked(m.chkFilter[static_cast<std::size_t>(group)]);
  }
  for (int k = 0; k < kDataBoxes; ++k) c.find("txtData", k)->setEnabled(m.dataBoxEnabled[static_cast<std::size_t>(k)]);
  c.get<QCheckBox>("cbFF_Next")->setChecked(m.cbFF_Next);
  c.find("cmdServo")->setEnabled(m.cmdServoEnabled);
  c.find("cmdMoveStart")->setEnabled(m.cmdMoveStartEnabled);
  c.find("cmdWrite")->setEnabled(m.cmdWriteEnabled);
  c.get<QPushButton>("cmdSirial")->setText(text(m.cmdSirialTextId));
  c.get<QPushButton>("cmdServo")->setText(text(m.cmdServoTextId));
  c.get<QRadioButton>("obInitFilter", static_cast<int>(m.obInitFilter))->setChecked(true);
  c.find("frmFilterManual")->setVisible(m.frmFilterManualShown);
  // The box has no state of its own in the model: it is ticked exactly when the extra frame is
  // shown. cbTechnical below works the same way.
  c.get<QCheckBox>("chkAutoMoreDetails")->setChecked(m.frmMoreParamShown);
  c.find("frmMoreParam")->setVisible(m.frmMoreParamShown);
  c.get<QCheckBox>("cbTechnical")->setChecked(m.frmTechnicalShown);
  c.find("frmTechnical")->setVisible(m.frmTechnicalShown);
  for (int row = 0; row < kTestRows; ++row) {
    auto* list = c.get<QComboBox>("cmbTableNo", row);
    if (list->currentIndex() != m.cmbTableNo[static_cast<std::size_t>(row)]) {
      list->setCurrentIndex(m.cmbTableNo[static_cast<std::size_t>(row)]);
    }
    auto* code = c.get<QLineEdit>("txtMoveCode", row);
    const QString shown = services::uiText(m.txtMoveCode[static_cast<std::size_t>(row)]);
    if (code->text() != shown) {
      code->setText(shown);
      // After setText the cursor stands at the end, and a long text would show its tail; position
      // 0 brings its beginning into view.
      code->setCursorPosition(0);
    }
    c.find("cmdTableSetting", row)->setEnabled(static_cast<bool>(editEntry_));
  }
  paintLamp(c.get<QLabel>("picRS"), m.picRS());
  paintLamp(c.get<QLabel>("picSvr"), m.picSvr());
  paintLamp(c.get<QLabel>("picAction"), m.picAction());
  paintAdvice();
  showing_ = false;
}

// The picture is rebuilt from a transparent pixmap each time, so an arrow that is no longer shown
// disappears. The height fAdviceY is in twips and loses its fraction before it is converted to
// pixels.
void WizardWindow::paintAdvice() {
  auto* picture = controls().get<QLabel>("picAdvice");
  QPixmap pixmap(picture->size());
  pixmap.fill(Qt::transparent);
  if (model_->adviceShown()) {
    QPainter painter(&pixmap);
    painter.drawPixmap(ui::twipsToPixels(5), ui::twipsToPixels(static_cast<std::int32_t>(model_->fAdviceY)),
                       ui::arrowPicture(model_->wAdviceImage, picture->width()));
  }
  picture->setPixmap(pixmap);
}

std::int32_t WizardWindow::showMessage(std::int32_t id, std::int32_t buttons) {
  return services::wShowMessage(services::uiText(services::csGetMsgText(id)), buttons, QString(), this);
}

void WizardWindow::showText(const std::string& text) {
  services::wShowMessage(services::uiText(text), services::kMbOk, QString(), this);
}

// The job is registered with this window as its owner; whoever gets the returned Job decides how
// long the drive work is held.
shell::JobRegistry::Job WizardWindow::holdDrive(std::int32_t workTextId, std::function<void()> interrupt) {
  return context_.jobs.begin(services::csGetLangText(workTextId), static_cast<QWidget*>(this),
                                  std::move(interrupt));
}

void WizardWindow::plainMessage(std::string_view message) {
  // A string_view need not end in a null character, so its length is passed along.
  services::wShowMessage(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())), services::kMbOk,
                         QApplication::applicationName(), this);
}

bool WizardWindow::useFullFrequencyWindow() const { return context_.connection.boFeatureFRA; }

void WizardWindow::showWindow(std::string_view name) {
  // A window that is loaded but hidden does not count as open and goes on to the opener.
  if (QWidget* open = ui::WindowList::instance().find(name); open && open->isVisible()) {
    open->raise();
    open->activateWindow();
    return;
  }
  // Owned by the main window, as the menu's windows are.
  if (!opener_.create) return;
  if (QWidget* window = opener_.create(name, parentWidget())) window->show();
}

void WizardWindow::takeDisplaySlot() {
  if (context_.menuSlots.wSlotDsp == 0) context_.menuSlots.wSlotDsp = 1;
}

// The test comes first because calling an empty std::function throws; without an editor the answer
// is false, meaning unchanged.
bool WizardWindow::editTableEntry(std::int32_t table) { return editEntry_ && editEntry_(table, this); }

bool WizardWindow::windowShown(std::string_view name) const { return ui::WindowList::instance().isShown(name); }

void WizardWindow::stopAction() {
  // Does nothing when no menu host is registered.
  if (ui::MenuHost* host = ui::menuHost()) host->StopAction();
}

void WizardWindow::afterLinkEvents(std::function<void()> step) {
  // The flag handed to the callback is ignored, since `step` asks the link itself. A window that
  // is closing by then drops the step.
  ui::whenLinkFailureKnown(this, [this, step = std::move(step)](bool) {
    if (!closing()) step();
  });
}

void WizardWindow::writeStart(std::int32_t max) { write_.start(max, true); }

void WizardWindow::writeLabel(const std::string& label) { write_.label(label); }

void WizardWindow::writeValue(std::int32_t value) { write_.set(value); }

void WizardWindow::writeFailed() { write_.failed(); }

void WizardWindow::writeEnd() { write_.end(); }

// Channel and key code are dropped here; the model picks out the table upload's records by the
// command number in the answer.
void WizardWindow::RecvCycle(std::int32_t, std::int32_t, std::int32_t wCount, std::int16_t hFinal,
                             const ui::DriveAnswer& answer) {
  model_->RecvCycle(wCount, hFinal, answer);
}

void WizardWindow::RecvError(std::int32_t, std::int32_t, std::int32_t wComNo, std::int16_t, std::int16_t,
                             std::int16_t, const std::string& strPrompt) {
  model_->RecvError(wComNo, strPrompt);
}

void WizardWindow::firstActivate() { model_->firstActivate(); }

// The model decides whether the window may close and is told when the close is forced.
bool WizardWindow::queryUnload() { return model_->queryUnload(closeForced()); }

void WizardWindow::unloading() {
  model_->unload(closeForced());
  context_.menuSlots.boSvWezOpen = false;
}

bool WizardWindow::event(QEvent* event) {
  // Must be read before the base class handles the event: if the first activation is completed in
  // there, it would otherwise count as a later one.
  const bool again = event->type() == QEvent::WindowActivate && firstActivationDone();
  const bool handled = ui::ToolWindow::event(event);
  // A later activation rereads after a filter registration, once the
  // activation itself has been handled.
  if (again) {
    // With this window as context object, Qt drops the call if the window is destroyed first. The
    // visibility check covers one that was hidden or closed in the meantime.
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) model_->activateAgain();
    });
  }
  return handled;
}

}  // namespace tev::tuning
