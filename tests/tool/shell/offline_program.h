#pragma once
// A tool window's program without a drive, for tests on the offscreen
// platform: the application object, a message box that answers from the test,
// and a program context of the test's own with the English texts and the J6
// sample definitions (parameters, groups and the drive-variant file), loaded
// as the program loads them at start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/prm_def_file.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/qt_hooks.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/file_chooser.h"

namespace tev::shell::testing {

// Makes the application object once per test program (Qt allows one).
inline void ensureApplication(const char* programName) {
  if (QApplication::instance()) return;
  static int argc = 1;
  static std::string name;
  static char* argv[] = {nullptr, nullptr};
  name = programName;
  argv[0] = name.data();
  new QApplication(argc, argv);
}

// Answers the dialogs in order; "" cancels. Records what it was offered.
class ScriptedChooser : public ui::FileChooser {
 public:
  std::deque<std::string> answers;
  struct Offer {
    std::string folder;
    std::string filter;
    std::string proposed;
    bool save = false;
  };
  std::vector<Offer> offers;
  std::string openFile(QWidget*, const std::string& folder, std::string_view filter, const std::string& proposed) override {
    return answer({folder, std::string(filter), proposed, false});
  }
  std::string saveFile(QWidget*, const std::string& folder, std::string_view filter, const std::string& proposed) override {
    return answer({folder, std::string(filter), proposed, true});
  }

 private:
  std::string answer(Offer offer) {
    offers.push_back(std::move(offer));
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
};

// Answers the message boxes with the queued answers, then with Yes or OK;
// records what it was asked.
class AnsweringMessages : public services::MessageBoxPresenter {
 public:
  struct Asked {
    std::string message;
    std::int32_t buttons = 0;
    std::string title;
  };
  std::vector<Asked> asked;
  std::deque<std::int32_t> answers;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    asked.push_back({request.message.toStdString(), request.buttons, request.title.toStdString()});
    if (!answers.empty()) {
      const std::int32_t a = answers.front();
      answers.pop_front();
      return a;
    }
    return (request.buttons & 0x0F) == services::kMbYesNo ? services::kIdYes : services::kIdOk;
  }
  // Whether message `id` was asked (its text starts an asked message).
  bool saw(std::int32_t id) const {
    const std::string text = services::csGetMsgText(id);
    for (const Asked& a : asked) {
      if (a.message.rfind(text, 0) == 0) return true;
    }
    return false;
  }
};

// Points the program's folder at `folder`, hands the message boxes to
// `presenter` and loads the English texts into `context`.
inline void startWithEnglishTexts(ProgramContext& context, const std::filesystem::path& folder,
                                  std::shared_ptr<services::MessageBoxPresenter> presenter) {
  services::installQtServiceHooks();
  services::setProgramFolder(folder);
  services::setMessageBoxPresenter(std::move(presenter));
  context.texts.lang.clear();
  context.texts.msg.clear();
  services::wLoadLangCsv(context.texts.lang);
  services::wLoadMsgCsv(context.texts.msg);
  context.settings.wLanguage = services::kLanguageEnglish;
}

// The English texts as above, the file dialogs handed to `chooser`, and the
// J6 sample definitions loaded into `context`. Call under
// ASSERT_NO_FATAL_FAILURE.
inline void startOfflineProgram(ProgramContext& context, const std::filesystem::path& sampleData,
                                std::shared_ptr<services::MessageBoxPresenter> presenter, ui::FileChooser* chooser) {
  startWithEnglishTexts(context, sampleData, std::move(presenter));
  ui::setFileChooser(chooser);
  context.resetShellGlobals();
  context.drive.wDriveFamily = 0;
  model::DriveModel& m = context.driveModel();
  const model::DefinitionSource source = model::definitionSource(0, services::kLanguageEnglish);
  ASSERT_EQ(model::wLoadParamCsv(m, source), 0);
  model::vLoadParamGroups(m, source);
  ASSERT_EQ(model::wLoadPrmDefFile(m.params, sampleData / "RES" / "J6_STD1_PRMDEF.DEF", model::kDefaultPrmDefKey), 0);
}

// Deletes the windows left for later and gives the program-wide hooks back.
inline void stopOfflineProgram() {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ui::setFileChooser(nullptr);
  services::setMessageBoxPresenter(nullptr);
  services::setProgramFolder({});
}

}  // namespace tev::shell::testing
