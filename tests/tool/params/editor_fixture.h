#pragma once
// Fixtures of the parameter editor's window tests: a page that records what
// the frame asks of it, the window's pages made of such pages, and a message
// box that answers from a script and records what it was asked.

#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tool/params/set_param_window.h"
#include "tool/services/qt/message_box.h"

namespace tev::params::testing {

class RecordingPage : public EditorPage {
 public:
  int loads = 0;
  int shows = 0;
  int showns = 0;
  int redraws = 0;
  void load() override { ++loads; }
  void show() override { ++shows; }
  void shown() override { ++showns; }
  void redraw() override { ++redraws; }
};

// Pages `numbers` made of recording pages, which `pages` then points at.
inline PageMakers recordingPages(std::array<RecordingPage*, kPageColumns>& pages, std::vector<int> numbers) {
  PageMakers makers;
  for (int n : numbers) {
    makers[static_cast<std::size_t>(n)] = [&pages, n](SetParamWindow&, QWidget*) {
      auto page = std::make_unique<RecordingPage>();
      pages[static_cast<std::size_t>(n)] = page.get();
      return std::unique_ptr<EditorPage>(std::move(page));
    };
  }
  return makers;
}

class ScriptedMessages : public services::MessageBoxPresenter {
 public:
  struct Asked {
    std::string message;
    std::int32_t buttons = 0;
  };
  std::vector<Asked> asked;
  // Answers in order; without one: OK for an OK box, Yes for a Yes/No box.
  std::deque<std::int32_t> answers;
  std::function<void()> onAsk;

  std::int32_t present(const services::MessageBoxRequest& request) override {
    asked.push_back({request.message.toStdString(), request.buttons});
    if (onAsk) onAsk();
    if (!answers.empty()) {
      const std::int32_t answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return (request.buttons & 0x0F) == services::kMbYesNo ? services::kIdYes : services::kIdOk;
  }
};

}  // namespace tev::params::testing
