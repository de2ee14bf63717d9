/*
 * Copies eight rows of switch and bit number from the scope's buffers into a control state, edits
 * them there, and copies them back. load() must run first, clicks change only controls_, and ok()
 * alone writes to the buffers.
 */
#include "tool/scope/digital_channel_model.h"

namespace tev::scope {

namespace {

bool isBitNumber(std::int32_t no) { return no >= 0 && no < kSourceBits; }

}  // namespace

void DigitalChannelModel::load() {
  boRet = 0;
  controls_.lblParam = csSource;
  for (std::size_t i = 0; i < kBitSlots; ++i) {
    const bool on = scope_.boDigitalBitOn[i] != 0;
    const std::int32_t no = scope_.wDigitalBitNo[i];
    controls_.chkBit[i] = on;
    controls_.cmbBit[i] = isBitNumber(no) ? no : -1;
    controls_.cmbBitEnabled[i] = on;
  }
}

void DigitalChannelModel::chkBitClick(std::size_t row, bool checked) {
  if (row >= kBitSlots) return;
  controls_.chkBit[row] = checked;
  controls_.cmbBitEnabled[row] = checked;
}

void DigitalChannelModel::cmbBitClick(std::size_t row, std::int32_t entry) {
  if (row >= kBitSlots || !isBitNumber(entry)) return;
  controls_.cmbBit[row] = entry;
}

// Rows that are switched off still hand back their bit number, so switching one on later finds its
// earlier choice.
void DigitalChannelModel::ok() {
  for (std::size_t i = 0; i < kBitSlots; ++i) {
    scope_.boDigitalBitOn[i] = controls_.chkBit[i] ? kFlagOn : kFlagOff;
    // Never -1: a row left without a selection keeps the caller's number.
    if (controls_.cmbBit[i] >= 0) scope_.wDigitalBitNo[i] = controls_.cmbBit[i];
  }
  boRet = kFlagOn;
}

}  // namespace tev::scope
