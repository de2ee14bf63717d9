#pragma once
// The entry editor's drive reads over the link wrappers: a parameter read
// that lets no window events run, its value stored as the parameter's value
// in the value table, and status word 1 read afresh. Qt-free.

#include <cstdint>

#include "tool/tables/entry_fields.h"

namespace tev::shell {
class LinkWrappers;
}
namespace tev::model {
struct ValueTables;
}

namespace tev::tables {

class ProgramEntryLink final : public EntryDrive {
 public:
  // `channel` is read at each call (the channel in use).
  ProgramEntryLink(shell::LinkWrappers& wrappers, const std::int32_t& channel, model::ValueTables& values)
      : wrappers_(wrappers), channel_(channel), values_(values) {}

  // A refused read leaves the value table's entry as it was and returns it.
  std::int32_t readParam(std::int32_t no) override;
  void refreshStatusReg1() override;

 private:
  shell::LinkWrappers& wrappers_;
  const std::int32_t& channel_;
  model::ValueTables& values_;
};

}  // namespace tev::tables
