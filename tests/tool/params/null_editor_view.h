#pragma once
// A parameter editor view that shows nothing, for the headless tests of the
// editor's models: the window is visible, every other request is dropped, and
// its progress session shows nothing.

#include <memory>

#include "tool/params/editor_view.h"
#include "tool/shell/common/progress_session.h"

namespace tev::params::testing {

class NullEditorView : public EditorView {
 public:
  bool editorVisible() const override { return true; }
  void enableControls(bool) override {}
  void lockUntilLoaded() override {}
  bool setLoaded() const override { return true; }
  void focusEditor() override {}
  void changeMousePointer(std::int16_t) override {}
  void showWorkButtons(bool) override {}
  void setReadCaption() override {}
  void showFrame(std::int32_t, bool) override {}
  void selectTab(std::int32_t) override {}
  void enableRegistButtons(const std::array<bool, kPageColumns>& enabled) override { regist = enabled; }
  void startServoRedraw() override {}
  void writeStart(std::int32_t) override {}
  void writeLabel(const std::string&) override {}
  void writeLog(const std::string&) override {}
  void writeStep() override {}
  void writeFailed() override {}
  void writeEnd() override {}
  bool writeShown() const override { return false; }
  void focusWrite() override {}
  bool clearDriveWindows() override { return true; }
  std::int32_t ask(std::int32_t, std::int32_t) override { return 0; }
  void reportRegistFailure(const std::string&, bool) override {}
  void unload() override {}

  std::array<bool, kPageColumns> regist{};
  // The editor's progress window: without common windows it shows nothing.
  std::shared_ptr<shell::CommonWindows> noWindows;
  shell::ProgressSession progress{noWindows, nullptr};
};

}  // namespace tev::params::testing
