/*
 * Passes an error to the installed handler, or to standard error while there is none.
 */
#include "tool/services/common/system_message.h"

#include <iostream>
#include <utility>

namespace tev::services {
namespace {

// A function-local static is constructed on first use, so installing a handler during static
// initialisation works.
SystemMessageHandler& handlerSlot() {
  static SystemMessageHandler handler;
  return handler;
}

}  // namespace

void setSystemMessageHandler(SystemMessageHandler handler) { handlerSlot() = std::move(handler); }

void showSystemError(std::string_view title, std::string_view message) {
  if (handlerSlot()) {
    handlerSlot()(title, message);
    return;
  }
  std::cerr << title << ": " << message << '\n';
}

}  // namespace tev::services
