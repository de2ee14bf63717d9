/*
 * Carries out the dialog's load, save, bitmap, print and drop commands, with everything the user
 * sees going through OscilloFileView. Each command asks for a name, leaves quietly if it is empty,
 * completes the extension, asks before overwriting, and only then acts. The last names used are
 * kept and proposed the next time a chooser opens.
 */
#include "tool/scope/file_print_model.h"

#include <algorithm>
#include <cctype>

#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"

namespace tev::scope {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool endsWithLower(const std::string& name, std::string_view extension) {
  // The length test comes first, as the subtraction would wrap around for a shorter name. Only the
  // name is lower-cased, so the extension must be passed in lower case.
  return name.size() >= extension.size() && lower(name.substr(name.size() - extension.size())) == extension;
}

// The file's name without its folder.
std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::string withCndExtension(const std::string& name) {
  // A different extension is kept and added to: "run.txt" becomes "run.txt.cnd", while "RUN.CND"
  // stays as it is.
  return endsWithLower(name, ".cnd") ? name : name + ".cnd";
}

std::string withBmpExtension(const std::string& name) {
  return endsWithLower(name, ".bmp") ? name : name + ".bmp";
}

std::string bitmapBaseOf(const std::string& cndName) {
  // "/data/Test1.CND" gives "/data/test1", to which boSaveCndBitmap() adds ".bmp". A name under
  // four characters gives an empty base, which that method answers with 0.
  const std::string base = cndName.size() >= 4 ? cndName.substr(0, cndName.size() - 4) : std::string();
  // Only the file name: on a case-sensitive file system a lower-cased folder
  // is another folder.
  const std::size_t slash = base.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return base.substr(0, start) + lower(base.substr(start));
}

OscilloFileModel::OscilloFileModel(Oscillo& scope, OscilloFileView& view, Env env)
    : scope_(scope), view_(view), env_(std::move(env)) {}

void OscilloFileModel::Load() {
  csLastCnd_.clear();
  csLastBmp_.clear();
  chkData = true;
}

bool OscilloFileModel::plotVisible() const {
  // An unset function counts as no plot window. Other methods call env_.plot() only after this
  // check has returned true.
  ScopePlotForm* plot = env_.plot ? env_.plot() : nullptr;
  return plot != nullptr && plot->boLoadedAndVisible();
}

bool OscilloFileModel::overwriteAllowed(const std::string& path, bool named) {
  if (services::boFileMissing(path)) return true;
  std::string text = services::csGetMsgText(kMsgOverwrite);
  // Saving a condition file can ask twice, once for it and once for its bitmap, so the name tells
  // the two questions apart.
  if (named) text += "\n" + fileNameOf(path);
  return view_.showMessage(text, kFileMbYesNo) == kFileIdYes;
}

void OscilloFileModel::vLoadCndFile(const std::string& csName) {
  if (csName.empty()) return;
  if (plotVisible()) env_.plot()->vLoadOscWav(csName);
  csLastCnd_ = csName;
}

void OscilloFileModel::cmdLoadClick() {
  const std::string name =
      view_.chooseOpenFile(env_.paramFolder(), services::csGetLangText(kTextCondFilter), csLastCnd_);
  vLoadCndFile(name);
}

std::int32_t OscilloFileModel::boSaveCndBitmap(const std::string& csBase) {
  if (csBase.empty()) return 0;
  const std::string path = withBmpExtension(csBase);
  // Declining keeps the old bitmap and still returns -1, so cmdSaveClick() goes on and can report
  // success.
  if (!overwriteAllowed(path, true)) return -1;
  if (view_.wCapturePlot(path, true) != 0) return 0;
  csLastBmp_ = path;
  return -1;
}

void OscilloFileModel::cmdSaveClick() {
  std::string name = view_.chooseSaveFile(env_.paramFolder(), services::csGetLangText(kTextCondFilter), csLastCnd_);
  if (name.empty()) return;
  // The extension is added before the overwrite question, so the file asked about is the one that
  // gets written.
  name = withCndExtension(name);
  if (!overwriteAllowed(name, true)) return;
  const std::string memo = plotVisible() ? env_.plot()->txtComment() : std::string();
  // The picture first, before the file is written.
  const std::int32_t bitmap = boSaveCndBitmap(bitmapBaseOf(name));
  std::string why;
  // The condition file is written even when the picture failed. Either failure leads to the
  // failure message, and csLastCnd_ changes only when both steps went well.
  const std::int32_t written = wWriteScopeCondFile(scope_, env_.condContext(), name, "", memo, chkData, &why);
  if (bitmap != -1 || written != 0) {
    // The file and the system's reason under the message, when the file
    // itself could not be written.
    std::string text = services::csGetMsgText(kMsgSaveFailed);
    if (!why.empty()) text += "\n" + why;
    view_.showMessage(text, kFileMbOk);
    return;
  }
  view_.showMessage(services::csGetMsgText(kMsgSaved), kFileMbOk);
  csLastCnd_ = name;
}

void OscilloFileModel::cmdBitmapClick() {
  std::string name =
      view_.chooseSaveFile(env_.paramFolder(), services::csGetLangText(kTextBitmapFilter), csLastBmp_);
  if (name.empty()) return;
  name = withBmpExtension(name);
  if (!overwriteAllowed(name, false)) return;
  if (view_.wCapturePlot(name, true) != 0) {
    view_.showMessage(services::csGetMsgText(kMsgSaveFailed), kFileMbOk);
    return;
  }
  view_.showMessage(services::csGetMsgText(kMsgSaved), kFileMbOk);
  csLastBmp_ = name;
}

// The printer must be chosen before the capture, which paints on it; the path is empty because
// nothing goes to a file.
void OscilloFileModel::cmdPrintClick() {
  if (!view_.choosePrinter()) return;
  // Printing failures are not reported.
  (void)view_.wCapturePlot({}, false);
}

void OscilloFileModel::dropFiles(const std::vector<std::string>& names) {
  // Of "a.txt", "b.CND" and "c.cnd" only "b.CND" is loaded; a drop without a condition file does
  // nothing.
  const auto found = std::find_if(names.begin(), names.end(), [](const std::string& n) { return endsWithLower(n, ".cnd"); });
  if (found != names.end()) vLoadCndFile(*found);
}

}  // namespace tev::scope
