#pragma once
// The common windows as a record of what was asked of them: the progress
// window keeps its caption, bar and boGet, and is never drawn.

#include <functional>
#include <memory>
#include <string>

#include "tool/shell/common/common_windows.h"

namespace tev::shell::testing {

// What the progress windows of one FakeCommonWindows were asked.
struct ProgressRecord {
  double highest = 0;  // the highest value a bar was set to
  std::function<void(double value)> onValue;  // called after each value set
};

// The progress window as a record of what was asked of it.
class FakeProgress : public shell::ProgressView {
 public:
  explicit FakeProgress(int& shownCount, ProgressRecord* record = nullptr) : shownCount_(shownCount), record_(record) {}
  void SetCaption(std::int32_t id) override { caption = id; }
  void setMaximum(double max) override { max_ = max; }
  void setValue(double value) override {
    value_ = value;
    if (!record_) return;
    if (value > record_->highest) record_->highest = value;
    if (record_->onValue) record_->onValue(value);
  }
  double value() const override { return value_; }
  double maximum() const override { return max_; }
  void setBoGet(bool get) override { boGet = get; }
  void showOver(QWidget*) override {
    shown_ = true;
    ++shownCount_;
  }
  bool shown() const override { return shown_; }
  void focus() override { ++focused; }
  void unload() override { shown_ = false; }
  std::int32_t caption = 0;
  bool boGet = false;
  int focused = 0;  // times the progress window was given the focus

 private:
  int& shownCount_;
  ProgressRecord* record_;
  double max_ = 0;
  double value_ = 0;
  bool shown_ = false;
};

class FakeCommonWindows : public shell::CommonWindows {
 public:
  int progressShown = 0;
  ProgressRecord record;
  std::unique_ptr<shell::ProgressView> makeProgress() override {
    return std::make_unique<FakeProgress>(progressShown, &record);
  }
  void showConnectionError(const std::string&, QWidget*) override {}
  QWidget* showSplash(QWidget*) override { return nullptr; }
  void loadDefFile() override {}
};

}  // namespace tev::shell::testing
