#pragma once
// A parameter editor view that shows nothing, for the headless tests of the
// editor's models: the window is visible, every other request is dropped.

#include "tool/params/editor_view.h"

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
  void progressStart(std::int32_t) override {}
  void progressStep() override {}
  void progressEnd() override {}
  bool progressShown() const override { return false; }
  void focusProgress() override {}
  void writeStart(std::int32_t) override {}
  void writeLabel(const std::string&) override {}
  void writeLog(const std::string&) override {}
  void writeStep() override {}
  void writeFailed() override {}
  void writeEnd() override {}
  bool writeShown() const override { return false; }
  void focusWrite() override {}
  bool isRebootForm() override { return false; }
  void rebootForm() override {}
  std::int32_t ask(std::int32_t, std::int32_t) override { return 0; }
  void reportRegistFailure(const std::string&) override {}
  void unload() override {}

  std::array<bool, kPageColumns> regist{};
};

}  // namespace tev::params::testing
