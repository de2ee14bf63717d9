#pragma once
// The operation table entries' drive over the link wrappers, on the channel
// in use: for the entry editor a parameter read that lets no window events
// run, its value stored as the parameter's value in the value table, and
// status word 1 read afresh; for the editor and the list window the write of
// one entry; for the list window the upload of all tables. Qt-free.

#include <cstdint>

#include "tool/tables/entry_fields.h"
#include "tool/tables/table_list_model.h"

namespace tev::shell {
class LinkWrappers;
}
namespace tev::model {
struct ValueTables;
}

namespace tev::tables {

class ProgramEntryLink final : public EntryDrive, public TableListLink {
 public:
  // `channel` is read at each call (the channel in use).
  ProgramEntryLink(shell::LinkWrappers& wrappers, const std::int32_t& channel, model::ValueTables& values)
      : wrappers_(wrappers), channel_(channel), values_(values) {}

  // A refused read leaves the value table's entry as it was and returns it.
  std::int32_t readParam(std::int32_t no) override;
  void refreshStatusReg1() override;

  std::int32_t startUpload(ui::DriveReceiver& receiver) override;
  std::int32_t writeTable(std::int32_t no, std::int16_t hReg, std::int16_t hParam0, std::int32_t wParam1) override;

 private:
  shell::LinkWrappers& wrappers_;
  const std::int32_t& channel_;
  model::ValueTables& values_;
};

}  // namespace tev::tables
