#pragma once
// The FILE & PRINT dialog frmOscilloFile without widgets: load a condition
// file into the plot window, save the live settings as a condition file with
// the plot window's picture beside it, save the picture alone, print it, and
// load the first condition file of a drop. The dialog (file_print_dialog.h)
// shows the file and printer dialogs, the messages and takes the picture for
// it (OscilloFileView). UI thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/scope/cond_file.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_window_links.h"

namespace tev::scope {

// The dialog's caption, in every language; also the title of its messages.
inline constexpr std::string_view kFilePrintCaption = "FILE & PRINT";
inline constexpr std::int32_t kTextCondFilter = 5018;
inline constexpr std::int32_t kTextBitmapFilter = 5019;
inline constexpr std::int32_t kMsgSaveFailed = 7;
inline constexpr std::int32_t kMsgOverwrite = 8;
inline constexpr std::int32_t kMsgSaved = 9;
// The message box's codes: OK alone, Yes and No; the result of Yes.
inline constexpr std::int32_t kFileMbOk = 0;
inline constexpr std::int32_t kFileMbYesNo = 4;
inline constexpr std::int32_t kFileIdYes = 6;

class OscilloFileView {
 public:
  // The file dialogs, starting in `folder` with `proposed`: the chosen path,
  // or "" when cancelled.
  virtual std::string chooseOpenFile(const std::string& folder, std::string_view filter,
                                     const std::string& proposed) = 0;
  virtual std::string chooseSaveFile(const std::string& folder, std::string_view filter,
                                     const std::string& proposed) = 0;
  // The printer dialog: false when cancelled.
  virtual bool choosePrinter() = 0;
  // A message box with the dialog's caption as title; the result code.
  virtual std::int32_t showMessage(const std::string& text, std::int32_t buttons) = 0;
  // wCapturePlot: the plot window's picture, written as a Windows bitmap to
  // `path` (`toFile`) or printed on the chosen printer. 0, or -1 on failure.
  virtual std::int32_t wCapturePlot(const std::filesystem::path& path, bool toFile) = 0;

 protected:
  ~OscilloFileView() = default;
};

// "name" & ".cnd" unless it ends in ".cnd" in any case; likewise ".bmp".
std::string withCndExtension(const std::string& name);
std::string withBmpExtension(const std::string& name);
// The base of the bitmap beside condition file `cndName` (which ends in
// ".cnd"): the name without its last four characters, with the file name
// lower-cased and the folder kept as it is.
std::string bitmapBaseOf(const std::string& cndName);

class OscilloFileModel {
 public:
  struct Env {
    // The plot window while it is loaded, or null.
    std::function<ScopePlotForm*()> plot;
    std::function<CondFileContext()> condContext;
    // The folder the file dialogs start in (services::dialogFolder).
    std::function<std::string()> paramFolder;
  };

  OscilloFileModel(Oscillo& scope, OscilloFileView& view, Env env);

  // The dialog's load: nothing remembered yet, chkData ticked.
  void Load();
  void cmdLoadClick();
  void cmdSaveClick();
  void cmdBitmapClick();
  void cmdPrintClick();
  // Files dropped on the dialog, in dropped order.
  void dropFiles(const std::vector<std::string>& names);
  void vLoadCndFile(const std::string& csName);
  // -1 when the bitmap was saved or the user declined to overwrite it; 0 when
  // it failed or `csBase` is empty.
  std::int32_t boSaveCndBitmap(const std::string& csBase);

  bool chkData = true;
  const std::string& csLastCnd() const { return csLastCnd_; }
  const std::string& csLastBmp() const { return csLastBmp_; }

 private:
  bool plotVisible() const;
  // Message 8 (with the file's name under it when `named`); true for Yes.
  bool overwriteAllowed(const std::string& path, bool named);

  Oscillo& scope_;
  OscilloFileView& view_;
  Env env_;
  std::string csLastCnd_;
  std::string csLastBmp_;
};

}  // namespace tev::scope
