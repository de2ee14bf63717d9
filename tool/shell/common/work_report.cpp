/*
 * Builds the text that tells the user how a piece of drive work ended. The closing message for the
 * kind of end comes first, then one line for each list that has entries, then the notes, joined by
 * line breaks.
 */
#include "tool/shell/common/work_report.h"

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/context/cut_jobs_text.h"

namespace tev::shell {

using services::listedNames;

namespace {

std::int32_t endMessage(WorkEnd end) {
  switch (end) {
    case WorkEnd::Interrupted: return kMsgWorkInterrupted;
    case WorkEnd::LinkLost: return kMsgWorkLinkLost;
    case WorkEnd::Refused: return kMsgWorkRefused;
    case WorkEnd::NoConnection: return kMsgWorkNoConnection;
  }
  // Reached only by a value outside the four enumerators.
  return kMsgWorkInterrupted;
}

}  // namespace

std::string workReportText(WorkEnd end, const WorkReport& report) {
  std::string text = services::csGetMsgTextFilled(endMessage(end), {report.work});
  // One entry in any of the four lists brings the written line, so work with only refused items
  // still says that nothing was written.
  if (!report.written.empty() || !report.refused.empty() || !report.unknown.empty() || !report.notWritten.empty()) {
    const std::string written =
        report.written.empty() ? services::csGetLangText(kTextNothing) : listedNames(report.written);
    text += "\n" + services::csGetMsgTextFilled(kMsgWorkWritten, {written});
  }
  if (!report.refused.empty()) {
    text += "\n" + services::csGetMsgTextFilled(kMsgNotAccepted, {listedNames(report.refused)});
  }
  if (!report.unknown.empty()) text += "\n" + services::csGetMsgTextFilled(kMsgNotKnown, {listedNames(report.unknown)});
  if (!report.notWritten.empty()) {
    text += "\n" + services::csGetMsgTextFilled(kMsgWorkNotWritten, {listedNames(report.notWritten)});
  }
  if (!report.notes.empty()) text += "\n" + noteLines(report.notes);
  // Nothing gets through a lost link until Init.
  if (end == WorkEnd::LinkLost) text += "\n" + initFirstText();
  return text;
}

std::string noteLines(const std::vector<std::string>& notes) {
  const std::string advice = services::csGetLangText(kTextCheckDrive);
  // An empty advice would match every note, and a note that is the advice alone must not be cut to
  // nothing; both are ruled out here.
  const auto closesWithAdvice = [&advice](const std::string& note) {
    return !advice.empty() && note.size() > advice.size() && note.ends_with(advice);
  };
  // The advice stays only on the last note that ends with it. With notes "A. X", "B. X", "C" and
  // advice "X", last becomes 1 and the result is "A.", "B. X", "C". If no note ends with it,
  // nothing is cut.
  std::size_t last = notes.size();
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (closesWithAdvice(notes[i])) last = i;
  }
  std::string text;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    std::string note = notes[i];
    if (i < last && closesWithAdvice(note)) {
      note.resize(note.size() - advice.size());
      while (!note.empty() && note.back() == ' ') note.pop_back();
    }
    text += (i == 0 ? "" : "\n") + note;
  }
  return text;
}

std::string bitItemName(std::int32_t k) {
  // Byte and bit of a running bit number: k = 13 gives "1,5".
  return services::csGetLangTextFilled(kTextBitNo, {std::to_string(k / 8) + "," + std::to_string(k % 8)});
}

std::string protectedParamsNote(bool closed) {
  return services::csGetMsgText(closed ? kMsgProtectedClosed : kMsgProtectedMayBeOpen);
}

}  // namespace tev::shell
