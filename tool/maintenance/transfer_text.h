#pragma once
// What a transfer window shows after an upload and what its Download
// writes, without widgets: the drive's part (TransferScope) taken from the
// live tables into the viewer tables and written as the window's text, and
// the working list's parameters the restore goes through.

#include <string>
#include <vector>

#include "tool/maintenance/restore_run.h"
#include "tool/maintenance/transfer_scope.h"
#include "tool/services/datafile/data_file_env.h"
#include "tool/services/model/param_list.h"

namespace tev::maintenance {

// Copies the scope's part of the live tables into the viewer tables, names
// the connected drive as their identity and gives the text of that part:
// header, date and the scope's sections.
std::u16string uploadedText(const datafile::DataFileContext& files, TransferScope scope);

// The working list's parameters in list order (the count held to the list's
// slots).
std::vector<ListedParam> listedParams(const model::ParamList& list);

}  // namespace tev::maintenance
