/*
 * Registers two callbacks: one runs Qt's pending events, the other shows a system message in a
 * critical box.
 */
#include "tool/services/qt/qt_hooks.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

#include "tool/services/common/system_message.h"
#include "tool/services/eval/wait_ms.h"

namespace tev::services {

void installQtServiceHooks() {
  setEventPump([] { QCoreApplication::processEvents(); });
  setSystemMessageHandler([](std::string_view title, std::string_view message) {
    // The box has no parent and blocks until it is closed.
    QMessageBox::critical(nullptr, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                          QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
  });
}

}  // namespace tev::services
