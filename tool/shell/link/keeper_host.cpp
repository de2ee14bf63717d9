/*
 * Ties the stop keeper to Qt: the keeper switches the timer through runTimer, and each timeout
 * calls its tick on the timer's thread.
 */
#include "tool/shell/link/keeper_host.h"

#include <QString>

#include "tool/services/qt/message_box.h"

namespace tev::shell {

QtStopKeeperHost::QtStopKeeperHost(StopKeeper& keeper) : keeper_(keeper) {
  timer_.setInterval(static_cast<int>(StopKeeper::kInterval.count()));
  connect(&timer_, &QTimer::timeout, this, [this] { keeper_.tick(); });
  keeper_.setHost(this);
}

QtStopKeeperHost::~QtStopKeeperHost() {
  // Another host may have been installed since, and that one must stay.
  if (keeper_.host() == this) keeper_.setHost(nullptr);
}

void QtStopKeeperHost::runTimer(bool run) {
  if (run) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void QtStopKeeperHost::showStopAbandoned(const std::string& text) {
  services::wShowMessage(QString::fromStdString(text), services::kMbOk, QString(), nullptr);
}

}  // namespace tev::shell
