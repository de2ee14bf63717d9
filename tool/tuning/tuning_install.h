#pragma once
// Registers the frequency-response and servo tuning windows in the window
// catalog: frmFFT, the plain frequency-response window, and frmFRA, the full
// one (the main window offers the button of the one the start-up switch
// names); and frmSvWez, the servo tuning wizard, which opens them and the
// operation table entry editor. A move of the position-loop frequency that
// outlives its window is finished at shut-down, while the link is still open.
// Called once at program start.

#include <QWidget>

#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"
#include "tool/tables/install_windows.h"
#include "tool/tables/table_edit_dialog.h"
#include "tool/tuning/fra_window.h"
#include "tool/tuning/plain_fra_window.h"
#include "tool/tuning/pos_freq_steps.h"
#include "tool/tuning/wizard_window.h"

namespace tev::tuning {

// `tableSet` is the program's table set (null: the wizard edits no entry).
inline void installTuningWindows(shell::ProgramContext& context, std::shared_ptr<tables::TableSet> tableSet) {
  ui::registerWindow("frmFFT", [&context](QWidget* owner) -> QWidget* { return new PlainFraWindow(context, owner); });
  ui::registerWindow("frmFRA", [&context](QWidget* owner) -> QWidget* { return new FraWindow(context, owner); });
  // The wizard edits its test tables' entries through the program's table
  // set, every register choice open to change.
  auto editEntry = [&context, tableSet](std::int32_t table, QWidget* owner) {
    return tableSet && tables::editTableEntry(context, *tableSet, table, true, owner);
  };
  ui::registerWindow(kWizardWindow, [&context, editEntry](QWidget* owner) -> QWidget* {
    return new WizardWindow(context, owner, ui::WindowOpener{&ui::windowAvailable, &ui::createWindow},
                            editEntry);
  });
  context.beforeLinkClose.push_back([] { PosFreqSteps::finishAll(); });
}

}  // namespace tev::tuning
