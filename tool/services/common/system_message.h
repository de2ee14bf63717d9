#pragma once
// A plain system message box (an error icon and an OK button) for the few
// messages that Qt-free code must show itself, such as the refusal of an EUC
// file. The Qt layer installs a handler that shows a real message box; without
// one the message goes to the standard error stream.

#include <functional>
#include <string_view>

namespace tev::services {

using SystemMessageHandler = std::function<void(std::string_view title, std::string_view message)>;

// Installs the handler; an empty function restores the default.
void setSystemMessageHandler(SystemMessageHandler handler);
void showSystemError(std::string_view title, std::string_view message);

}  // namespace tev::services
