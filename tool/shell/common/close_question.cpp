/*
 * Joins the close rule, which knows no widgets, to a real window by showing its question over that
 * window.
 */
#include "tool/shell/common/close_question.h"

#include <QString>
#include <QWidget>

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"

namespace tev::shell {

bool closeWithUnsavedChanges(QWidget& window, bool unsaved, std::int32_t messageId, const std::function<bool()>& save) {
  const auto ask = [&window](std::int32_t id, std::int32_t style) {
    return services::wShowMessage(services::uiText(services::csGetMsgText(id)), style, QString(), &window);
  };
  // The bool first argument selects the header's overload, so this is no recursion.
  return closeWithUnsavedChanges(unsaved, messageId, ask, save);
}

}  // namespace tev::shell
