#pragma once
// The operation table entries' drive over the link wrappers, on the channel
// in use: for the entry editor a parameter read that lets no window events
// run, its value stored as the parameter's value in the value table, and
// status word 1 read afresh; for the editor and the list window the write of
// one entry, told apart as taken, refused or cut by a lost link, and the
// program's drive work held while it runs; for the list window the upload
// of all tables. Qt-free.

#include <cstdint>
#include <string>

#include "tool/tables/entry_fields.h"
#include "tool/tables/table_list_model.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::tables {

class ProgramEntryLink final : public EntryDrive, public TableListLink {
 public:
  // The channel in use is read at each call. `owner` is the window whose
  // drive work the writes are.
  ProgramEntryLink(shell::ProgramContext& context, const void* owner) : context_(context), owner_(owner) {}

  // A refused read leaves the value table's entry as it was and returns it.
  std::int32_t readParam(std::int32_t no) override;
  void refreshStatusReg1() override;

  std::int32_t startUpload(ui::DriveReceiver& receiver) override;
  shell::WriteOutcome writeTable(std::int32_t no, std::int16_t hReg, std::int16_t hParam0,
                                 std::int32_t wParam1) override;
  shell::JobRegistry::Job holdDrive(std::int32_t no) override;

 private:
  std::int32_t channel() const;

  shell::ProgramContext& context_;
  const void* owner_;
};

}  // namespace tev::tables
