#pragma once
// Registers the operation table list window frmSetTable, the I/O monitor
// frmMonIO and the I/O assignment window frmSetIO in the main window's window
// catalog, with the program context they work on. The table set (the window
// copy and the contract with the entry editor and the servo tuning wizard,
// table_set.h) is made here and lives as long as the registration, so that it
// outlives every opening of the window. Called once at program start.

#include <memory>

namespace tev::shell {
class ProgramContext;
}

namespace tev::tables {

class TableSet;

// Registers the windows; returns the program's table set, which the program
// hands to the servo tuning wizard's installer.
std::shared_ptr<TableSet> installTablesWindows(shell::ProgramContext& context);

}  // namespace tev::tables
