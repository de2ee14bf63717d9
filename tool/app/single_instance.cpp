/*
 * Settles which copy of the program runs by trying the socket as a client first and listening only
 * when no connection is made. Raise requests then arrive through Qt signals, so they need a
 * running event loop.
 */
#include "tool/app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace tev::app {
namespace {

// Bounds the connect and the write separately, so a later copy can wait up to about 1000 ms in
// all.
constexpr int kConnectTimeoutMs = 500;
const QByteArray kRaise = "raise\n";

}  // namespace

SingleInstance::SingleInstance(QString key, QObject* parent) : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::socketPath() const {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  // The user id keeps users apart in a shared temp folder: key TevH6st and uid 1000 give
  // TevH6st-1000.socket.
  return QDir(folder).filePath(QStringLiteral("%1-%2.socket").arg(key_).arg(::getuid()));
}

bool SingleInstance::acquire() {
  const QString path = socketPath();
  {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
      socket.write(kRaise);
      // write() only queues the bytes; this blocks until some go out, as the socket is destroyed
      // on return.
      socket.waitForBytesWritten(kConnectTimeoutMs);
      socket.disconnectFromServer();
      return false;
    }
  }
  // Nobody answers: a socket file left by a copy that ended abnormally goes.
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) return true;  // cannot guard, but this copy may run
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        // Until onRaiseRequest() has set raise_, a request is read and dropped.
        if (peer->readAll().contains(kRaise.trimmed()) && raise_) raise_();
      });
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
  return true;
}

}  // namespace tev::app
