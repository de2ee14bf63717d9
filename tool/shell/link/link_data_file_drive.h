#pragma once
// The drive as the data file writers and reader read it (datafile::DriveAccess),
// over the connection state and the link wrappers on the channel in use.

#include "tool/services/datafile/data_file_env.h"

namespace tev::shell {

class LinkDataFileDrive : public datafile::DriveAccess {
 public:
  bool boPortOpen() const override;
  std::int32_t wGetDriveFamily() override;
  void GetStatusReg1() override;
  std::int32_t wStatusReg1() const override;
};

}  // namespace tev::shell
