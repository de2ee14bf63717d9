#include "tool/shell/common/work_report.h"

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::shell {
namespace {

std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::int32_t endMessage(WorkEnd end) {
  switch (end) {
    case WorkEnd::Interrupted: return kMsgWorkInterrupted;
    case WorkEnd::LinkLost: return kMsgWorkLinkLost;
    case WorkEnd::Refused: return kMsgWorkRefused;
  }
  return kMsgWorkInterrupted;
}

}  // namespace

std::string workReportText(WorkEnd end, const WorkReport& report) {
  std::string text = services::csGetMsgTextFilled(endMessage(end), {report.work});
  if (!report.written.empty() || !report.refused.empty() || !report.unknown.empty() || !report.notWritten.empty()) {
    const std::string written =
        report.written.empty() ? services::csGetLangText(kTextNothing) : listed(report.written);
    text += "\n" + services::csGetMsgTextFilled(kMsgWorkWritten, {written});
  }
  if (!report.refused.empty()) text += "\n" + services::csGetMsgTextFilled(kMsgNotAccepted, {listed(report.refused)});
  if (!report.unknown.empty()) text += "\n" + services::csGetMsgTextFilled(kMsgNotKnown, {listed(report.unknown)});
  if (!report.notWritten.empty()) {
    text += "\n" + services::csGetMsgTextFilled(kMsgWorkNotWritten, {listed(report.notWritten)});
  }
  for (const std::string& note : report.notes) text += "\n" + note;
  return text;
}

std::string protectedParamsNote(bool closed) {
  return services::csGetMsgText(closed ? kMsgProtectedClosed : kMsgProtectedMayBeOpen);
}

}  // namespace tev::shell
