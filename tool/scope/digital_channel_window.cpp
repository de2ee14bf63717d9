/*
 * Builds the DIGITAL CH dialog from a constant layout table and keeps its widgets in step with a
 * DigitalChannelModel. A click goes to the model first, then showControls() redraws every row from
 * the model's state, so the widgets hold no state of their own that counts. The constructor wires
 * the signals, loads the model and shows it once, so the caller's csSource has to be in the model
 * before the window is constructed. OK and Cancel let the model finish before the dialog closes.
 */
#include "tool/scope/digital_channel_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tev::scope {

namespace {

using ui::ControlKind;
using ui::ControlRow;
using ui::px;

constexpr std::int32_t kRowTop = 62;
constexpr std::int32_t kDigitalChannelWindowRowStep = 26;

constexpr ControlRow head(std::int32_t index, std::int32_t x, std::int32_t width, std::string_view caption) {
  return {.name = "lblHead", .kind = ControlKind::Label, .left = px(x), .top = px(40), .width = px(width),
          .height = px(18), .index = index, .caption = caption};
}

constexpr std::string_view kRowNumbers[] = {"0", "1", "2", "3", "4", "5", "6", "7"};

// One display row as three controls that share index i, by which the constructor and
// showControls() find them again. The check box and the label sit 2 pixels lower than the list,
// which is 4 pixels taller, so all three are centred on one line. Row 7, for example, has its list
// at 62 + 7 * 26 = 244.
#define TEV_BIT_ROW(i)                                                                                        \
  ControlRow{.name = "chkBit", .kind = ControlKind::CheckBox, .left = px(34), .top = px(kRowTop + (i)*kDigitalChannelWindowRowStep + 2), \
              .width = px(20), .height = px(18), .index = (i)},                                                 \
      ControlRow{.name = "lblNo", .kind = ControlKind::Label, .left = px(84), .top = px(kRowTop + (i)*kDigitalChannelWindowRowStep + 2), \
                  .width = px(40), .height = px(18), .index = (i), .caption = kRowNumbers[i]},                    \
      ControlRow{.name = "cmbBit", .kind = ControlKind::ComboBox, .left = px(140), .top = px(kRowTop + (i)*kDigitalChannelWindowRowStep), \
                  .width = px(96), .height = px(22), .index = (i)}

// Below the eighth row with a gap of 10: 62 + 8 * 26 + 10 = 280, which makes the window 320 high.
constexpr std::int32_t kButtonsTop = kRowTop + 8 * kDigitalChannelWindowRowStep + 10;

constexpr ControlRow kDigitalChannelWindowControls[] = {
    {.name = "lblParam", .kind = ControlKind::TextBox, .left = px(8), .top = px(8), .width = px(244), .height = px(24)},
    head(0, 8, 80, "ON/OFF"),
    head(1, 84, 40, "NO"),
    head(2, 140, 96, "BIT NO"),
    TEV_BIT_ROW(0), TEV_BIT_ROW(1), TEV_BIT_ROW(2), TEV_BIT_ROW(3),
    TEV_BIT_ROW(4), TEV_BIT_ROW(5), TEV_BIT_ROW(6), TEV_BIT_ROW(7),
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = px(40), .top = px(kButtonsTop), .width = px(88),
     .height = px(28), .textId = 1151},
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = px(140), .top = px(kButtonsTop),
     .width = px(88), .height = px(28), .textId = 1150},
};

#undef TEV_BIT_ROW

constexpr ui::WindowLayout kDigitalChannelWindowLayout{.name = "frmOscilloCh", .titleTextId = 5050, .width = px(260),
                               .height = px(kButtonsTop + 40), .fixedSize = true, .controls = kDigitalChannelWindowControls,
                               .title = "DIGITAL CH"};

}  // namespace

DigitalChannelWindow::DigitalChannelWindow(DigitalChannelModel& model, QWidget* owner)
    : CommonDialog(kDigitalChannelWindowLayout, owner, {.controlBox = false, .escapeCloses = false}), model_(model) {
  setObjectName(QStringLiteral("frmOscilloCh"));
  setModal(true);
  const ui::ControlMap& c = controls();
  c.get<QLineEdit>("lblParam")->setReadOnly(true);
  for (int i = 0; i < 3; ++i) c.get<QLabel>("lblHead", i)->setAlignment(Qt::AlignCenter);
  for (int i = 0; i < static_cast<int>(kBitSlots); ++i) {
    const auto row = static_cast<std::size_t>(i);
    c.get<QLabel>("lblNo", i)->setAlignment(Qt::AlignCenter);
    auto* bits = c.get<QComboBox>("cmbBit", i);
    // Entries go in ascending from 0, so an entry's index equals its bit number. The activated
    // handler and showControls() both rely on this and pass the index as the number.
    for (int n = 0; n < kSourceBits; ++n) bits->addItem(QString::number(n), n);
    connect(c.get<QCheckBox>("chkBit", i), &QCheckBox::clicked, this, [this, row](bool checked) {
      if (showing_) return;
      model_.chkBitClick(row, checked);
      // Redrawing at once enables or disables the row's bit list to match the new check state.
      showControls();
    });
    connect(bits, &QComboBox::activated, this, [this, row](int entry) {
      if (showing_) return;
      model_.cmbBitClick(row, entry);
      showControls();
    });
  }
  // Push buttons in a QDialog are auto-default from the start, which lets Enter press one while
  // the focus is on another control.
  for (auto* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  connect(c.get<QPushButton>("cmdOK"), &QPushButton::clicked, this, [this] {
    // The buffers and boRet are filled before accept(), so whoever is waiting for the dialog to
    // close finds the result complete.
    model_.ok();
    accept();
  });
  connect(c.get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, [this] {
    model_.cancel();
    reject();
  });
  // This comes after the bit lists are filled: setCurrentIndex() on an empty list would select
  // nothing.
  model_.load();
  showControls();
}

void DigitalChannelWindow::showControls() {
  if (showing_) return;
  showing_ = true;
  const ui::ControlMap& c = controls();
  const DigitalChannelControls& k = model_.controls();
  c.get<QLineEdit>("lblParam")->setText(QString::fromStdString(k.lblParam));
  for (int i = 0; i < static_cast<int>(kBitSlots); ++i) {
    const auto row = static_cast<std::size_t>(i);
    auto* check = c.get<QCheckBox>("chkBit", i);
    const QSignalBlocker b1(check);
    check->setChecked(k.chkBit[row]);
    auto* bits = c.get<QComboBox>("cmbBit", i);
    const QSignalBlocker b2(bits);
    // An index of -1 clears the selection, which is how a row whose stored number is out of range
    // appears.
    bits->setCurrentIndex(k.cmbBit[row]);
    bits->setEnabled(k.cmbBitEnabled[row]);
  }
  showing_ = false;
}

}  // namespace tev::scope
