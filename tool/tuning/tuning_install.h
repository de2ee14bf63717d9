#pragma once
// Registers the frequency-response and servo tuning windows in the main
// window's window catalog: frmFFT, the plain window, and frmFRA, the full
// one, of which the main window shows the button that the start-up switch
// for the full window says; and frmSvWez, the servo tuning wizard, which
// opens them and the operation table entry editor. A move of the position-loop frequency that outlives its window
// is finished at shut-down while the link is still open. Called once at
// program start.

#include <QWidget>

#include "tool/shell/main/window_catalog.h"
#include "tool/shell/program/program_context.h"
#include "tool/tables/install_windows.h"
#include "tool/tables/table_edit_dialog.h"
#include "tool/tuning/fra_window.h"
#include "tool/tuning/plain_fra_window.h"
#include "tool/tuning/pos_freq_steps.h"
#include "tool/tuning/wizard_window.h"

namespace tev::tuning {

inline void installTuningWindows(shell::ProgramContext& context) {
  shell::registerWindow("frmFFT", [&context](QWidget* owner) -> QWidget* { return new PlainFraWindow(context, owner); });
  shell::registerWindow("frmFRA", [&context](QWidget* owner) -> QWidget* { return new FraWindow(context, owner); });
  // The wizard edits its test tables' entries through the program's table
  // set, every register choice open to change.
  auto editEntry = [&context](std::int32_t table, QWidget* owner) {
    const std::shared_ptr<tables::TableSet> set = tables::installedTableSet();
    return set && tables::editTableEntry(context, *set, table, true, owner);
  };
  shell::registerWindow(kWizardWindow, [&context, editEntry](QWidget* owner) -> QWidget* {
    return new WizardWindow(context, owner, ui::WindowOpener{&shell::windowAvailable, &shell::createWindow},
                            editEntry);
  });
  context.beforeLinkClose.push_back([] { PosFreqSteps::finishAll(); });
}

}  // namespace tev::tuning
