#pragma once
// The state of the two progress windows apart from their widgets.
//
// frmMainStatus, the progress window: a bar that counts the steps of a long
// operation, held open by its owner through boGet.
//
// frmViewStatus, the write-progress window: the step under way, a bar and the
// log of a write to the drive; it refuses to close until the writer has called
// EnableOK. EnableOK closes the window, unless a step failed: a writer calls
// MarkFailed() for every step that did not end OK, and EnableOK then shows and
// enables the OK button below the log so that the user sees what failed and
// closes the window. The drive-data file reader uses the same window as a load
// report (showReport): text 5400 over the remarks, the window 3000 twips high
// with its OK button shown.

#include <cstdint>
#include <string>

namespace tev::windows {

// Sizes in twips.
inline constexpr std::int32_t kMainStatusWidth = 4680;
inline constexpr std::int32_t kMainStatusHeight = 465;
inline constexpr std::int32_t kViewStatusWidth = 4680;
inline constexpr std::int32_t kViewStatusHeight = 2130;
// The height of the window once its OK button is shown (outer height).
inline constexpr std::int32_t kViewStatusReportHeight = 3000;
// Caption text of a write (always in English) and label text of a load report.
inline constexpr std::int32_t kTextWriteCaption = 1115;
inline constexpr std::int32_t kTextLoadRemarks = 5400;
// Caption text of the progress window before an owner sets one.
inline constexpr std::int32_t kTextConnecting = 1113;

struct MainStatusState {
  double max = 0.0;
  double value = 0.0;
  bool boGet = false;  // while set the window refuses to close

  bool canUnload() const { return !boGet; }
};

class ViewStatusModel {
 public:
  // What EnableOK does with the window.
  enum class Finish { Close, ShowOk };

  // A step of the write did not end OK.
  void MarkFailed() { failed_ = true; }
  bool failed() const { return failed_; }

  // The write has ended: OK enabled; the window closes unless a step failed,
  // in which case the window grows and shows OK.
  Finish EnableOK();
  // The load report of a file with remarks: OK shown and enabled in the
  // enlarged window.
  void showReport();

  bool okEnabled() const { return okEnabled_; }
  bool okVisible() const { return okVisible_; }
  // The window is kViewStatusReportHeight high while its OK button is shown.
  bool enlarged() const { return okVisible_; }
  bool canUnload() const { return okEnabled_; }

 private:
  bool failed_ = false;
  bool okEnabled_ = false;
  bool okVisible_ = false;
};

}  // namespace tev::windows
