#pragma once
// frmFFT, the plain frequency-response window: the Bode plot, the amplitude
// boxes, START/STOP and the CSV save, without filter tools, file loading,
// deflection question or test position-loop frequency. The program shows it
// in place of the full window while the start-up switch for the full window
// is off. Opened centred on its owner, placed from slot 24 ("FFT"), which it
// shares with the full window. UI thread only.

#include "tool/tuning/fra_window_base.h"

namespace tev::tuning {

inline constexpr std::int32_t kTextPlainCaption = 5500;

class PlainFraWindow : public FraWindowBase {
  Q_OBJECT
 public:
  explicit PlainFraWindow(shell::ProgramContext& context, QWidget* owner = nullptr);
};

}  // namespace tev::tuning
