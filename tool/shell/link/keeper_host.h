#pragma once
// The Qt side of the program's stop keeper (tool/shell/link/stop_keeper.h):
// a 100 ms timer that fires the keeper's retries while a stop is pending, and
// the message box that says when a stream could not be stopped. The program
// installs it for its whole run; a test may install it too.

#include <QObject>
#include <QTimer>

#include "tool/shell/link/stop_keeper.h"

namespace tev::shell {

class QtStopKeeperHost final : public QObject, public StopKeeperHost {
 public:
  // Installs itself in `keeper` and removes itself when it ends.
  explicit QtStopKeeperHost(StopKeeper& keeper);
  ~QtStopKeeperHost() override;
  QtStopKeeperHost(const QtStopKeeperHost&) = delete;
  QtStopKeeperHost& operator=(const QtStopKeeperHost&) = delete;

  void runTimer(bool run) override;
  void showStopAbandoned(const std::string& text) override;

 private:
  StopKeeper& keeper_;
  QTimer timer_;
};

}  // namespace tev::shell
