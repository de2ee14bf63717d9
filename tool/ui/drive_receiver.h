#pragma once
// The receiver protocol of drive answers: a window that starts event-style
// requests through the link wrappers receives their answers through these
// three procedures, called by the answer router on the UI thread.
//
// Qt-free, so that the router and window models can be tested without a
// display. A receiver hands the router a weak reference (ref()) that expires
// when the receiver is destroyed, so that a closed window's entries in the
// receiver table can never be called.

#include <cstdint>
#include <memory>
#include <string>

namespace tev::ui {

// The values of one answer as GetResultData2 delivers them.
struct DriveAnswer {
  std::int32_t hType = 0;   // COMMAND_TYPE: layout of the data fields
  std::int32_t wComNo = 0;  // COMMAND_CODE: main code * 256 + sub code
  std::int16_t hD1 = 0;
  std::int16_t hD2 = 0;
  std::int16_t hD3 = 0;
  std::int16_t hD4 = 0;
  std::int32_t wD1 = 0;
  std::int32_t wD2 = 0;
  std::int32_t wD3 = 0;
  std::int32_t wD4 = 0;
  std::int32_t wD5 = 0;
  std::string strPrompt;  // the answer's text field, UTF-8

  friend bool operator==(const DriveAnswer&, const DriveAnswer&) = default;
};

class DriveReceiver;

// A reference to a receiver that does not keep it alive.
class ReceiverRef {
 public:
  ReceiverRef() = default;
  // The receiver, or null once it is gone (or for an empty reference).
  DriveReceiver* get() const;
  bool empty() const { return !handle_.lock(); }
  friend bool operator==(const ReceiverRef& a, const ReceiverRef& b) { return a.get() == b.get(); }

 private:
  friend class DriveReceiver;
  explicit ReceiverRef(std::weak_ptr<DriveReceiver*> handle) : handle_(std::move(handle)) {}
  std::weak_ptr<DriveReceiver*> handle_;
};

class DriveReceiver {
 public:
  DriveReceiver();
  virtual ~DriveReceiver();
  DriveReceiver(const DriveReceiver&) = delete;
  DriveReceiver& operator=(const DriveReceiver&) = delete;

  // A single answer. A raw key (text command) delivers all fields 0 and an
  // empty prompt: the receiver reads the answer itself.
  virtual void RecvData(std::int32_t hCh, std::int32_t hKeyCode, const DriveAnswer& answer);
  // One record of a stream: `wCount` its index in the key's store, `hFinal`
  // 1 for the last record, -1 for a record after the channel failed, else 0.
  virtual void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                         const DriveAnswer& answer);
  // An error answer: the command code, the drive's top, main and sub codes and
  // its prompt text.
  virtual void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                         std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt);

  // Whether the receiver is loaded and visible now: the router calls a
  // receiver only then.
  virtual bool receiverVisible() const = 0;

  ReceiverRef ref() const { return ReceiverRef(self_); }

 private:
  std::shared_ptr<DriveReceiver*> self_;
};

}  // namespace tev::ui
