#include "tool/params/param_editor.h"

#include <algorithm>

#include "tool/params/write_select.h"
#include "tool/shell/common/close_question.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/param_list.h"
#include "tool/shell/link/protected_params.h"
#include "tool/shell/link/restart_hold.h"
#include "tool/ui/menu_host.h"

namespace tev::params {
namespace {

// Marks a page read as running while it lives.
class ReadRunning {
 public:
  explicit ReadRunning(bool& flag) : flag_(flag) { flag_ = true; }
  ~ReadRunning() { flag_ = false; }
  ReadRunning(const ReadRunning&) = delete;
  ReadRunning& operator=(const ReadRunning&) = delete;

 private:
  bool& flag_;
};

std::string itemOf(std::int32_t no) { return "#" + std::to_string(no); }

}  // namespace

ParamEditor::ParamEditor(EditorSources sources, EditorView& view, bool online, shell::ProgressSession& progress)
    : sources_(sources), view_(view), progress_(progress), online_(online) {}

void ParamEditor::setPage(std::int32_t n, EditorPage* page) {
  if (n >= 1 && n <= kPageCount) pages_[static_cast<std::size_t>(n)] = page;
}

EditorPage* ParamEditor::page(std::int32_t n) const {
  return n >= 1 && n <= kPageCount ? pages_[static_cast<std::size_t>(n)] : nullptr;
}

void ParamEditor::load() {
  view_.showWorkButtons(online_);
  state_.boUpdating = model::kFlagOn;
  state_.boWriting = 0;
  state_.boSliderBusy = 0;
  state_.boReading = 0;
  state_.boKeepEdits = false;
  state_.boPageRead.fill(0);
  state_.boPageEdited.fill(0);
  state_.wPageNo = 0;
  vDiscardEdits();
  for (std::int32_t n = 1; n <= kPageCount; ++n) {
    if (EditorPage* p = page(n)) p->load();
  }
  for (std::int32_t n = 1; n <= kPageCount; ++n) view_.showFrame(n, false);
  state_.wPageNo = kPageServo;
  view_.showFrame(kPageServo, true);
  view_.selectTab(kPageServo - 1);
  PageParamTable& table = state_.wPageParamTable;
  table.vFillRegisterColumn();
  table.vFillMonitorColumn();
  table.vFillFilterColumn();
  table.vFillServoColumn();
  if (online_) {
    if (EditorPage* p = page(kPageServo)) p->redraw();
  }
  state_.boUpdating = 0;
  state_.boFirstActivate = model::kFlagOn;
}

void ParamEditor::activate() {
  if (state_.boFirstActivate) {
    state_.boFirstActivate = 0;
    vReadPageParams();
    state_.setRead(state_.wPageNo);
  }
  if (state_.boWriting) {
    if (view_.writeShown()) {
      view_.focusWrite();
    } else {
      view_.enableControls(true);
      vEnableRegistButtons();
      state_.boWriting = 0;
      // A write that did not start leaves the edits to be written.
      if (!state_.boKeepEdits) vDiscardEdits();
      state_.boKeepEdits = false;
      redrawPage();
    }
  }
  if (state_.boReading) {
    if (progress_.shown()) {
      progress_.focus();
    } else if (!readRunning_) {
      // A flag left over from a read that is no longer running. A read that
      // runs but has not shown its window yet (status, protected mode,
      // condition words) keeps it.
      state_.boReading = 0;
    }
  }
  if (online_) {
    view_.setReadCaption();
  } else if (!view_.setLoaded()) {
    view_.lockUntilLoaded();
  }
}

bool ParamEditor::queryUnload(bool forced) {
  if (state_.boReading) {
    activate();
    return false;
  }
  if (forced || online_) return true;
  // The servo page's question, Save the changed parameters?, with Yes, No and
  // Cancel: the same on every page.
  return shell::closeWithUnsavedChanges(
      unsavedChanges(), kMsgStoreParams, [this](std::int32_t id, std::int32_t style) { return view_.ask(id, style); },
      [this] { return save_ && save_(); });
}

void ParamEditor::markSetSaved() {
  std::array<SavedValue, model::kValueSlots> saved{};
  const auto& table = sources_.model.values.udParamValues;
  for (std::size_t i = 0; i < saved.size(); ++i) saved[i] = {table[i].wValue, table[i].wDataExp};
  savedSet_ = saved;
}

bool ParamEditor::unsavedChanges() const {
  if (online_ || !savedSet_ || !view_.setLoaded()) return false;
  const auto& table = sources_.model.values.udParamValues;
  for (std::size_t i = 0; i < savedSet_->size(); ++i) {
    const SavedValue& saved = (*savedSet_)[i];
    if (table[i].wValue != saved.value || table[i].wDataExp != saved.form) return true;
  }
  return false;
}

void ParamEditor::tabChanged(std::int32_t index) {
  if (state_.boUpdating) return;
  if (index < 0 || state_.wPageNo == 0) return;
  const std::int32_t next = index + 1;
  if (next == state_.wPageNo || next > kPageCount) return;
  if (state_.boReading || state_.boWriting) {
    // The controls are locked while the drive is read or written.
    view_.selectTab(state_.wPageNo - 1);
    return;
  }
  const std::int32_t current = state_.wPageNo;
  if (online_) {
    const bool asks = current == kPageRegister || current == kPageList || current == kPageMonitor;
    if (asks && state_.edited(current)) {
      if (view_.ask(kMsgLeavePage, kAskYesNo) != kAnswerYes) {
        view_.selectTab(current - 1);
        return;
      }
      state_.setEdited(current, false);
      vDiscardEdits();
    }
  } else if (!view_.setLoaded()) {
    return;
  }
  view_.showFrame(next, true);
  view_.showFrame(current, false);
  state_.wPageNo = next;
  vClearWriteSelect(values());
  EditorPage* p = page(next);
  PageParamTable& table = state_.wPageParamTable;
  switch (next) {
    case kPageList:
      if (p) p->show();
      return;
    case kPageRegister:
      if (p) p->show();
      table.vFillRegisterColumn();
      vSelectRegisterParams(values());
      break;
    case kPageServo:
      if (p) p->show();
      table.vFillServoColumn();
      vSelectServoFirstGroup(values());
      break;
    case kPageFilter:
      if (p) p->show();
      table.vFillFilterColumn();
      vSelectFilterParams(values());
      break;
    case kPageMonitor:
      if (p) p->show();
      table.vFillMonitorColumn();
      vSelectMonitorParams(values());
      break;
    default: return;
  }
  readOnce(next);
  if (EditorPage* shownPage = page(next)) shownPage->shown();
}

void ParamEditor::readOnce(std::int32_t n) {
  if (state_.read(n)) return;
  vReadPageParams();
  state_.setRead(n);
}

void ParamEditor::registClick(std::int32_t index) {
  bool started = false;
  switch (index) {
    case kPageRegister: {
      const model::ParamValue* a = values().value(kMachineParamA);
      const model::ParamValue* b = values().value(kMachineParamB);
      const bool machine = (a && a->boChanged) || (b && b->boChanged);
      if (machine && !view_.clearDriveWindows()) return;
      started = vWriteMachineParams();
      break;
    }
    case kPageServo:
      vSelectServoFirstGroup(values());
      started = vWriteChangedParams();
      if (started) {
        state_.setEdited(kPageServo, false);
        view_.startServoRedraw();
      }
      return;
    case kServoSecondGroup:
      vSelectServoSecondGroup(values());
      started = vWriteChangedParams();
      break;
    case kPageList:
    case kPageFilter:
    case kPageMonitor: started = vWriteChangedParams(); break;
    default: return;
  }
  if (started) state_.setEdited(index, false);
}

void ParamEditor::closeClick() {
  // Offline the close asks about changes not saved to a file, the same on
  // every page and for every way of closing (queryUnload).
  if (online_ && (state_.edited(kServoSecondGroup) || state_.edited(kPageServo) || state_.edited(kPageFilter))) {
    if (view_.ask(kMsgStoreParams, kAskYesNo) == kAnswerYes) {
      view_.enableControls(false);
      // The store holds the drive work: Stop and the close of the main
      // window wait for it.
      const shell::JobRegistry::Job hold = view_.holdDrive(services::csGetLangText(kTextWorkStore));
      std::int32_t rc = shell::amp::RET_NG;
      const std::string prompt = sources_.wrappers.csAmpRegistParam(channel(), rc);
      const shell::WriteOutcome outcome = shell::writeOutcome(rc, linkDown(), view_.driveAnswered());
      const bool stored = outcome == shell::WriteOutcome::Written;
      if (!stored) {
        view_.reportRegistFailure(prompt, outcome == shell::WriteOutcome::LinkLost);
        // The window stays, usable again, with its edits.
        view_.enableControls(true);
        vEnableRegistButtons();
        return;
      }
    }
  }
  view_.unload();
}

void ParamEditor::cmdParamClick() {
  state_.boWriting = 0;
  vReadPageParams();
}

void ParamEditor::RefreshServoData() {
  if (view_.editorVisible() && state_.wPageNo == kPageServo) vReadPageParams();
}

// Through the wrappers, as the page's numbers: a drive slow to answer keeps
// the main window's Stop at hand during a job.
bool ParamEditor::boGetDrvCondition(std::int32_t option, std::int32_t& word0, std::int32_t& word1,
                                    std::int32_t& word2, std::int32_t& word3) {
  return sources_.wrappers.wAmpGetDrvCondition(channel(), option, word0, word1, word2, word3) == shell::amp::RET_OK;
}

bool ParamEditor::boGetBaseParam(std::int32_t number, std::int32_t& value) {
  std::int32_t form = 0;
  return sources_.wrappers.wAmpBPR(channel(), number, value, form) == shell::amp::RET_OK;
}

void ParamEditor::changeGroup(std::int32_t group) {
  if (group < 0 || group >= model::kGroupSlots) return;
  state_.wParamGroupNo = group;
  const model::ParamGroup& g = sources_.model.groups.udParamGroups[static_cast<std::size_t>(group)];
  const std::size_t count = static_cast<std::size_t>(std::clamp(g.wNoCount, 0, model::kDefSlots));
  state_.wPageParamTable.vClearPageColumn(kPageList);
  state_.wPageParamTable.vFillGroupColumn(std::span<const std::int32_t>(g.wNos.data(), count));
  vSelectGroupParams(values(), g);
  vReadPageParams();
}

void ParamEditor::vReadPageParams() {
  if (!view_.editorVisible()) return;
  if (readRunning_) return;  // one read at a time
  const ReadRunning running(readRunning_);
  state_.boReading = model::kFlagOn;
  state_.boSecretOpened = 0;
  shell::LinkWrappers& link = sources_.wrappers;
  const std::int32_t ch = channel();
  // Online the read may open the protected parameters: it holds the drive
  // work, and asked to end it reads no further and closes them.
  shell::JobRegistry::Job hold;
  if (online_) hold = view_.holdDrive(services::csGetLangText(kTextWorkPageRead));
  if (online_) {
    // A read before the page's numbers that met the lost link ends the read
    // there, and its report names the read that got no answer: nothing more
    // goes out, and no read is said to have failed that was never asked for.
    // A call that read the drive's status too (the protected parameters'
    // opening reads it after the drive's answer) may have met the failure in
    // that status read: then that is the read named.
    sources_.registers.wStatusNoUnanswered = 0;
    const auto stoppedBefore = [&](std::int32_t missedTextId, std::optional<bool> protectedClosed) {
      if (!linkDown()) return false;
      state_.boReading = 0;
      const std::int32_t statusText = shell::statusWordTextId(sources_.registers.wStatusNoUnanswered);
      reportReadNotStarted(hold, services::csGetLangText(statusText != 0 ? statusText : missedTextId),
                           protectedClosed);
      return true;
    };
    if (link.GetStatusReg1(ch) != shell::amp::RET_OK && stoppedBefore(shell::kTextStatusWord1, std::nullopt)) return;
    const std::optional<bool> mayBeOpen = std::optional<bool>(false);
    if ((sources_.registers.wStatusReg1 & kSecretOpenBit) == 0) {
      if (const std::int32_t openRc = link.wAmpSecretParam(ch, 1); openRc != shell::amp::RET_OK) {
        state_.boReading = 0;
        // Sent, and no answer came: the drive may have opened them.
        const bool silent = shell::isLinkFailureCode(openRc) && !shell::unsentCode(openRc);
        if (silent) {
          (void)stoppedBefore(shell::kTextProtectedSilent, mayBeOpen);
        } else {
          // A drive's refusal of the mode drops the read without a word.
          (void)stoppedBefore(shell::kTextProtectedNotSent, std::nullopt);
        }
        return;
      }
      state_.boSecretOpened = model::kFlagOn;
      // Opened: the status read after the opening that met the lost link
      // ends the read here, and is named.
      if (sources_.registers.wStatusNoUnanswered != 0 && stoppedBefore(shell::kTextStatusWord1, mayBeOpen)) return;
    }
    const std::optional<bool> opened = state_.boSecretOpened != 0 ? mayBeOpen : std::nullopt;
    if (!boGetBaseParam(22, state_.wBaseParam22)) {
      state_.wBaseParam22 = 0;
      if (stoppedBefore(kTextBaseParam22, opened)) return;
    }
    std::int32_t word0 = 0;
    std::int32_t word2 = 0;
    std::int32_t word3 = 0;
    if (!boGetDrvCondition(0, word0, state_.wDrvCondition1, word2, word3)) {
      state_.wDrvCondition1 = 0;
      if (stoppedBefore(kTextDriveCondition, opened)) return;
    }
  }
  const std::int32_t page = state_.wPageNo;
  const std::int32_t n = state_.wPageParamTable.count(page);
  if (online_) {
    view_.enableControls(false);
    progress_.show(shell::kTextReadingDrive, n);
    view_.changeMousePointer(ui::kPointerHourglass);
    std::int32_t failedRow = -1;
    for (std::int32_t row = 0; row < n; ++row) {
      if (hold.interrupted()) break;
      const std::int32_t number = state_.wPageParamTable.at(row, page);
      std::int16_t count = 0;
      std::int32_t format = 0;
      std::int32_t read = 0;
      // Only a value the drive gave is stored: a failed read leaves the
      // entry, and the rows after it, as they were, and the report says so.
      if (link.wAmpGetParam(ch, number, 0, count, format, read) != shell::amp::RET_OK) {
        failedRow = row;
        break;
      }
      if (model::ParamValue* v = values().valueFor(number)) {
        v->wValue = read;
        v->wEditValue = read;
      }
      progress_.step();
    }
    state_.boReading = 0;
    progress_.close();
    view_.changeMousePointer(ui::kPointerDefault);
    view_.focusEditor();
    const bool opened = state_.boSecretOpened != 0;
    bool closed = true;
    if (opened) {
      closed = link.wAmpSecretParam(ch, 0) == shell::amp::RET_OK;
      state_.boSecretOpened = 0;
    }
    if (hold.interrupted()) {
      shell::WorkReport r;
      r.work = services::csGetLangText(kTextWorkPageRead);
      if (opened) r.notes.push_back(shell::protectedParamsNote(closed));
      hold.report(shell::workReportText(shell::WorkEnd::Interrupted, r));
    } else if (failedRow >= 0) {
      hold.report(readStoppedText(page, failedRow, n, opened ? std::optional<bool>(closed) : std::nullopt));
    } else if (!closed) {
      // Read whole, but the closing of the protected parameters was not
      // acknowledged: the drive may still hold them open.
      hold.report(services::csGetMsgTextFilled(kMsgClosingNotAcknowledged, {services::csGetLangText(kTextWorkPageRead)}) +
                  "\n" + shell::protectedParamsNote(false));
    }
    hold.end();
    view_.enableControls(true);
  } else {
    state_.boReading = 0;
    for (std::int32_t row = 0; row < n; ++row) {
      if (model::ParamValue* v = values().valueFor(state_.wPageParamTable.at(row, page))) v->wEditValue = v->wValue;
    }
  }
  vEnableRegistButtons();
  vDiscardEdits();
  redrawPage();
}

std::string ParamEditor::readStoppedText(std::int32_t page, std::int32_t failedRow, std::int32_t rows,
                                         std::optional<bool> protectedClosed, const std::string& missed) const {
  std::vector<std::string> read;
  std::vector<std::string> notRead;
  for (std::int32_t row = 0; row < rows; ++row) {
    (row < failedRow ? read : notRead).push_back("#" + model::threeDigitNo(state_.wPageParamTable.at(row, page)));
  }
  const std::string nothing = services::csGetLangText(shell::kTextNothing);
  const std::string what = !missed.empty() ? missed : notRead.empty() ? nothing : notRead.front();
  std::string text =
      services::csGetMsgTextFilled(kMsgReadStopped, {services::csGetLangText(kTextWorkPageRead), what});
  text += "\n" + services::csGetMsgTextFilled(kMsgRead, {read.empty() ? nothing : services::listedNames(read)});
  if (!notRead.empty()) text += "\n" + services::csGetMsgTextFilled(kMsgNotRead, {services::listedNames(notRead)});
  if (protectedClosed) text += "\n" + shell::protectedParamsNote(*protectedClosed);
  return text;
}

void ParamEditor::reportReadNotStarted(shell::JobRegistry::Job& hold, const std::string& missed,
                                       std::optional<bool> protectedClosed) {
  const std::int32_t page = state_.wPageNo;
  hold.report(readStoppedText(page, 0, state_.wPageParamTable.count(page), protectedClosed, missed));
  hold.end();
}

void ParamEditor::redrawPage() {
  if (EditorPage* p = page(state_.wPageNo)) p->redraw();
}

void ParamEditor::vEnableRegistButtons() { view_.enableRegistButtons(registButtonsEnabled(state_)); }

void ParamEditor::vDiscardEdits() { params::vDiscardEdits(state_, values()); }

void ParamEditor::writeStart(std::int32_t maximum, std::int32_t workTextId, bool selectedOnly, bool machine) {
  view_.enableControls(false);
  state_.boWriting = model::kFlagOn;
  state_.boKeepEdits = false;
  log_.clear();
  label_.clear();
  workTextId_ = workTextId;
  planWrite(selectedOnly, machine);
  writeHold_ = view_.holdDrive(services::csGetLangText(workTextId));
  view_.writeStart(maximum);
  services::pumpEvents();
}

void ParamEditor::planWrite(bool selectedOnly, bool machine) {
  record_.clear();
  items_.clear();
  restartItem_.reset();
  // The changed entries of a page skip numbers: each is named.
  record_.group({}, shell::WriteRecord::Runs::Each);
  bool restart = false;
  const model::ParamList& params = sources_.model.params;
  const std::int32_t entries = std::clamp(params.wParamCount, 0, model::kDefSlots);
  for (std::int32_t i = 0; i < entries; ++i) {
    const model::ParamDef& def = params.udParams[static_cast<std::size_t>(i)];
    const model::ParamValue* value = sources_.model.values.value(def.wNo);
    if (!value || !value->boChanged || (selectedOnly && !value->boSelected) || items_.count(def.wNo)) continue;
    items_[def.wNo] = record_.plan(itemOf(def.wNo));
    restart = restart || def.wNo == kMachineParamA || def.wNo == kMachineParamB;
  }
  if (machine && restart) {
    record_.group({});
    restartItem_ = record_.plan(services::csGetLangText(shell::kTextStageRestart));
  }
}

void ParamEditor::setLabel(const std::string& text) {
  label_ = text;
  view_.writeLabel(text);
}

bool ParamEditor::openProtected(std::int32_t status, bool& switchedOn) {
  return shell::openProtectedParams(sources_.wrappers, channel(), status, switchedOn);
}

bool ParamEditor::finishWrite(bool switchedOn) {
  if (switchedOn && linkDown()) return endEarly(shell::WorkEnd::LinkLost, switchedOn);
  if (!shell::closeProtectedParams(sources_.wrappers, channel(), switchedOn)) {
    if (linkDown()) return endEarly(shell::WorkEnd::LinkLost, switchedOn);
    setLabel(std::string(kLabelNg));
    view_.writeFailed();
  }
  writeEnded();
  return true;
}

shell::WorkReport ParamEditor::writeReport() const {
  shell::WorkReport r;
  r.work = services::csGetLangText(workTextId_);
  using State = shell::WriteRecord::State;
  // A restart not sent (or refused) after writes the drive took: the note
  // says so, and one never sent is not listed besides it; one sent without
  // an answer is not known, and no note says otherwise.
  const std::optional<State> restart = restartItem_ ? std::optional(record_.state(*restartItem_)) : std::nullopt;
  const bool notSent = restart == State::NotSent;
  const bool notRestarted = (notSent || restart == State::Refused) && record_.any(State::Acknowledged);
  record_.fill(r, notRestarted && notSent ? restartItem_ : std::nullopt);
  if (notRestarted) r.notes.push_back(services::csGetMsgText(shell::kMsgNotRestarted));
  return r;
}

bool ParamEditor::endEarly(shell::WorkEnd end, bool switchedOn) {
  shell::WorkReport r = writeReport();
  if (switchedOn) {
    // After the lost link nothing more is sent: the mode may still be open.
    const bool closed = end != shell::WorkEnd::LinkLost &&
                        shell::closeProtectedParams(sources_.wrappers, channel(), true);
    r.notes.push_back(shell::protectedParamsNote(closed));
  }
  const std::string text = shell::workReportText(end, r);
  // The log says why the write stopped; the window stays with its OK.
  const std::string line = text + "\r\n";
  log_ += line;
  view_.writeLog(line);
  // Asked to end or cut by the lost link, the main window tells it too.
  if (end != shell::WorkEnd::Refused) writeHold_.report(text);
  setLabel(label_ + std::string(kLabelNg));
  view_.writeFailed();
  writeEnded();
  return true;
}

void ParamEditor::writeEnded() {
  view_.writeEnd();
  writeHold_.end();
}

bool ParamEditor::writeNotStarted() {
  const shell::WriteOutcome outcome =
      linkDown() ? shell::WriteOutcome::LinkLost : shell::WriteOutcome::Refused;
  const std::string text = shell::workReportText(shell::workEndOf(outcome), writeReport());
  const std::string line = text + "\r\n";
  log_ += line;
  view_.writeLog(line);
  if (outcome == shell::WriteOutcome::LinkLost) writeHold_.report(text);
  setLabel(std::string(kLabelNg));
  view_.writeFailed();
  state_.boKeepEdits = true;
  writeEnded();
  return false;
}

shell::WriteOutcome ParamEditor::writeEntry(const model::ParamDef& def, model::ParamValue& value) {
  const std::string head = writeLogHead(def.wNo, def.csName);
  log_ += head;
  view_.writeLog(head);
  const auto planned = items_.find(def.wNo);
  const std::optional<std::size_t> item =
      planned == items_.end() ? std::nullopt : std::optional<std::size_t>(planned->second);
  if (item) record_.sent(*item);
  std::int32_t rc = shell::amp::RET_NG;
  const std::string prompt = sources_.wrappers.csAmpSetParam(channel(), def.wNo, value.wEditValue, 1, 0, 0, rc);
  const shell::WriteOutcome outcome = shell::writeOutcome(rc, linkDown(), view_.driveAnswered());
  if (item) record_.answered(*item, outcome);
  std::string result = "OK";
  switch (outcome) {
    case shell::WriteOutcome::Written: value.wValue = value.wEditValue; break;
    case shell::WriteOutcome::Refused:
      result = prompt;
      view_.writeFailed();
      break;
    case shell::WriteOutcome::LinkLost:
      result = services::csGetLangText(kTextLinkLostResult);
      view_.writeFailed();
      break;
  }
  const std::string tail = result + "\r\n";
  log_ += tail;
  view_.writeLog(tail);
  return outcome;
}

bool ParamEditor::vWriteMachineParams() {
  model::ParamList& params = sources_.model.params;
  writeStart(params.wParamCount + 2, kTextWorkMachineWrite, false, true);
  std::int16_t count = 0;
  std::int32_t format = 0;
  std::int32_t status = 0;
  if (sources_.wrappers.wAmpGetParam(channel(), kStatusWord1No, 0, count, format, status) != shell::amp::RET_OK) status = 0;
  bool switchedOn = false;
  if (!openProtected(status, switchedOn)) return writeNotStarted();
  setLabel(std::string(kLabelMachineWrite));
  services::pumpEvents();
  bool restart = false;
  const std::int32_t entries = std::clamp(params.wParamCount, 0, model::kDefSlots);
  for (std::int32_t i = 0; i < entries; ++i) {
    const model::ParamDef& def = params.udParams[static_cast<std::size_t>(i)];
    model::ParamValue* value = values().valueFor(def.wNo);
    if (value && value->boChanged) {
      if (writeHold_.interrupted()) return endEarly(shell::WorkEnd::Interrupted, switchedOn);
      // The link went after the last answer: nothing more is sent.
      if (linkDown()) return endEarly(shell::WorkEnd::LinkLost, switchedOn);
      const shell::WriteOutcome outcome = writeEntry(def, *value);
      if (def.wNo == kMachineParamA || def.wNo == kMachineParamB) restart = true;
      if (outcome == shell::WriteOutcome::LinkLost) return endEarly(shell::WorkEnd::LinkLost, switchedOn);
    }
    view_.writeStep();
    services::pumpEvents();
  }
  view_.writeStep();
  if (restart) {
    if (writeHold_.interrupted()) return endEarly(shell::WorkEnd::Interrupted, switchedOn);
    if (linkDown()) return endEarly(shell::WorkEnd::LinkLost, switchedOn);
    const std::string rebooting(kLabelRebooting);
    setLabel(rebooting);
    services::pumpEvents();
    // The restart goes out once its question is answered: a link lost while
    // the question was up leaves it not sent.
    const shell::RestartOutcome outcome =
        shell::restartWithHold(sources_.wrappers, channel(), sources_.settings.wCommT0, [this] {
          (void)view_.ask(shell::kMsgRestart, kAskOk);
          if (restartItem_ && !linkDown()) record_.sent(*restartItem_);
        });
    if (!shell::restartSucceeded(outcome)) {
      label_ = rebooting;
      const shell::WriteOutcome failed = outcome == shell::RestartOutcome::NotSent || linkDown()
                                             ? shell::WriteOutcome::LinkLost
                                             : shell::WriteOutcome::Refused;
      if (restartItem_) record_.answered(*restartItem_, failed);
      // A reset that never went out is not written, not unknown.
      if (restartItem_ && outcome == shell::RestartOutcome::NotSent) record_.unsent(*restartItem_);
      // The protected mode goes off on this path too, as on every other.
      return endEarly(shell::workEndOf(failed), switchedOn);
    }
    if (restartItem_) record_.acknowledged(*restartItem_);
    setLabel(rebooting + "OK");
  }
  view_.writeStep();
  return finishWrite(switchedOn);
}

bool ParamEditor::vWriteChangedParams() {
  model::ParamList& params = sources_.model.params;
  writeStart(params.wParamCount + 1, kTextWorkPageWrite, true, false);
  (void)sources_.wrappers.GetStatusReg1(channel());
  bool switchedOn = false;
  if (!openProtected(sources_.registers.wStatusReg1, switchedOn)) return writeNotStarted();
  setLabel(std::string(kLabelPageWrite));
  services::pumpEvents();
  const std::int32_t entries = std::clamp(params.wParamCount, 0, model::kDefSlots);
  for (std::int32_t i = 0; i < entries; ++i) {
    const model::ParamDef& def = params.udParams[static_cast<std::size_t>(i)];
    model::ParamValue* value = values().valueFor(def.wNo);
    if (value && value->boSelected && value->boChanged) {
      if (writeHold_.interrupted()) return endEarly(shell::WorkEnd::Interrupted, switchedOn);
      if (linkDown()) return endEarly(shell::WorkEnd::LinkLost, switchedOn);
      if (writeEntry(def, *value) == shell::WriteOutcome::LinkLost) return endEarly(shell::WorkEnd::LinkLost, switchedOn);
    }
    view_.writeStep();
    services::pumpEvents();
  }
  services::pumpEvents();
  return finishWrite(switchedOn);
}

}  // namespace tev::params
