#pragma once
// The status words a window shows, without widgets (the status register
// window frmTermST and the axis monitor frmMonAxis): read from the drive
// (GetStatusRegAll), taken as the program last stored them, or taken from a
// stream record.
//
// A failed read is not reported: the program's stored words stay as they
// were, and those are taken. The read lets window events run; when the
// window began to close meanwhile, nothing is taken.

#include <functional>
#include <utility>

#include "tool/terminal/monitor_link.h"
#include "tool/terminal/status_words.h"

namespace tev::terminal {

class StatusWordsModel {
 public:
  // `closing`: whether the window has begun to close.
  StatusWordsModel(MonitorLink& link, std::function<bool()> closing) : link_(link), closing_(std::move(closing)) {}

  // Reads the three words and takes them; false when the window began to
  // close during the read (nothing taken).
  bool readWords();
  // Takes the words as the program last stored them; nothing is read.
  void takeStored() { words_ = link_.storedStatusWords(); }
  // Takes a stream record's words.
  void take(const StatusWords& words) { words_ = words; }
  // The words taken last.
  const StatusWords& words() const { return words_; }

 protected:
  MonitorLink& link_;
  std::function<bool()> closing_;

 private:
  StatusWords words_;
};

}  // namespace tev::terminal
