#pragma once
// The drive as the data file writers and reader read it (datafile::DriveAccess),
// over the connection state and the link wrappers on the channel in use.

#include "tool/services/datafile/data_file_env.h"

namespace tev::shell {

class ProgramContext;

class LinkDataFileDrive : public datafile::DriveAccess {
 public:
  explicit LinkDataFileDrive(ProgramContext& context) : context_(context) {}

  bool boPortOpen() const override;
  std::int32_t wGetDriveFamily() override;
  void GetStatusReg1() override;
  std::int32_t wStatusReg1() const override;

 private:
  ProgramContext& context_;
};

}  // namespace tev::shell
