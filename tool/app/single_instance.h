#pragma once
// One running copy of the program per user: the first copy listens on a local
// socket in the user's runtime folder; a later copy connects to it, asks it to
// bring its main window to the front, and ends.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace tev::app {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `key` names the socket (the program's name; tests pass their own).
  explicit SingleInstance(QString key, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the first copy (it now listens); false when another
  // copy runs and has been asked to come to the front.
  bool acquire();
  // What the first copy does when a later one starts.
  void onRaiseRequest(std::function<void()> raise) { raise_ = std::move(raise); }

  // The socket's full path.
  QString socketPath() const;

 private:
  QString key_;
  QLocalServer* server_ = nullptr;
  std::function<void()> raise_;
};

}  // namespace tev::app
