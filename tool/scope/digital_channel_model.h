#pragma once
// The DIGITAL CH dialog (frmOscilloCh) without widgets: eight display bits of
// one DIGITAL channel, each switched on or off and taking one source bit
// 0-31. It reads its input from the scope's exchange buffers boDigitalBitOn
// and wDigitalBitNo and writes its result back there on OK; it never touches
// a channel record. The object outlives its window: the caller sets csSource
// and hCh before the dialog shows and reads boRet after it has closed.
// UI thread only.

#include <array>
#include <cstdint>
#include <string>

#include "tool/scope/oscillo.h"

namespace tev::scope {

// Entries "0" to "31" of each bit list.
inline constexpr std::int32_t kSourceBits = 32;

// What the dialog's controls show.
struct DigitalChannelControls {
  std::string lblParam;                          // the caller's source text
  std::array<bool, kBitSlots> chkBit{};          // display bit on
  std::array<std::int32_t, kBitSlots> cmbBit{};  // selected entry (the bit number); -1 none
  std::array<bool, kBitSlots> cmbBitEnabled{};   // enabled exactly while the row is checked
};

class DigitalChannelModel {
 public:
  explicit DigitalChannelModel(Oscillo& scope) : scope_(scope) {}

  // Load: boRet 0, the source text, each row from the buffers. A stored bit
  // number outside 0-31 shows its row without a selection.
  void load();
  void chkBitClick(std::size_t row, bool checked);
  void cmbBitClick(std::size_t row, std::int32_t entry);
  // OK: the rows into the buffers, boRet 255. A row without a selection
  // returns the number the buffer held.
  void ok();
  // Cancel: boRet stays 0 and the buffers as the caller filled them.
  void cancel() {}

  const DigitalChannelControls& controls() const { return controls_; }

  // Public variables of the dialog; they keep their values after it closes.
  std::string csSource;
  std::int16_t hCh = 0;  // the caller's channel; the dialog does not use it
  std::uint8_t boRet = 0;

 private:
  Oscillo& scope_;
  DigitalChannelControls controls_;
};

}  // namespace tev::scope
