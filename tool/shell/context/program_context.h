#pragma once
// The program context: the one object that owns the state the whole tool
// shares (settings, the drive's identity and state, connection flags, the
// drive model, the link wrappers, the common windows). The program's entry
// makes it before the main window and hands it on; the main window and every
// tool window take it in their constructor; a test makes its own. Code
// without widgets is handed the one field it works on (`settings`, `drive`,
// the model ...), so it can be tested without a context.
//
// While a context lives its text tables are bound: the text lookups
// (csGetLangText ...) read them, in the language of its settings. Contexts
// nest: the one made last is bound until it ends. UI thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/automation/dispatch.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/amp/amp_proxy.h"
#include "tool/shell/context/job_registry.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/answer_router.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/link/stop_keeper.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

class CommonWindows;
}  // namespace tev::shell
namespace tev::windows {
class KeySource;
class ShellAccess;
}  // namespace tev::windows

namespace tev::shell {

class ProgramContext {
 public:
  ProgramContext();
  ~ProgramContext();
  ProgramContext(const ProgramContext&) = delete;
  ProgramContext& operator=(const ProgramContext&) = delete;

  // The settings values (read at start-up, written when the main window unloads).
  services::AppSettings settings;
  // The connected drive's identity and state: the one copy, written by the
  // connection sequence, read by the main window and the tool windows.
  services::DriveGlobals drive;
  // The connection flags of the main window.
  ConnectionState connection;
  // Which window of each menu group is open.
  MenuSlots menuSlots;
  // The drive's status registers and the last error codes.
  LinkRegisters registers;
  // Routes the link control's answer events to the window that asked.
  AnswerRouter router{*this};
  // The link wrappers: how every window reaches the drive.
  LinkWrappers wrappers{*this};
  // Every drive job that runs or waits on the drive: the work Stop, the
  // close and the port changes wait for (writes, restart sequences, modes
  // held, motions the tool started) and the jobs the main window names when
  // the link fails (job_registry.h).
  JobRegistry jobs;
  // Keeps retrying the realtime-stream stops that closing windows could not
  // make; its last try runs from beforeLinkClose.
  StopKeeper stopKeeper{*this};
  // The language tables; their language is `settings.wLanguage`.
  services::TextTables texts;

  // The drive's definitions and the tables read from it.
  model::DriveModel& driveModel() { return *model_; }
  // The tables the viewer windows show.
  datafile::ViewerTables& viewerTables() { return *viewerTables_; }

  // The main window's link control (cAmp). Without one every call reports
  // RET_NG. On the thread of a call made apart (AmpProxy::runDetached) it is
  // that call's own proxy, so that the interface thread's is never shared.
  AmpProxy& cAmp() {
    AmpProxy* own = AmpProxy::detachedOnThisThread();
    return own ? *own : *amp_;
  }
  // Makes `control` the program's link control (null: none).
  void attachAmp(std::shared_ptr<automation::IDispatch> control);

  // Work that must end while the link is still open when the program shuts
  // down (a subsystem's drive writes that outlive their window); run in order
  // before the main window closes the channel and the port.
  std::vector<std::function<void()>> beforeLinkClose;

  // The axis monitor's redraw after every status read; the main window sets it.
  std::function<void()> statusRedraw;

  // The common windows the main window shows (progress, connection error,
  // splash, the variant file load); the main window makes the program's when
  // none has been set (a test may set others first).
  std::shared_ptr<CommonWindows> commonWindows;
  // What the common windows read of the shell and call in it; the main window
  // makes the program's. Before that, installProgramCommonWindows sets an
  // offline stand-in.
  std::shared_ptr<windows::ShellAccess> shellAccess;
  // The key-state source the main window's key chord reads (null: none);
  // installProgramCommonWindows sets the one that watches the keyboard.
  std::shared_ptr<windows::KeySource> keySource;

  // What undoes, when the context ends, a process-wide hook installed for it
  // (the main window's key-chord probe, which reads its key source); run last
  // first by the destructor.
  std::vector<std::function<void()>> atEnd;

  // The start-up reset of the entry routine: connection flags cleared (the two
  // feature switches kept), no drive online, family, motor type, interface and
  // kind -1, motor-less state and the drive's identity strings cleared, the
  // menu slots free, every window rectangle zero.
  void resetShellGlobals();

 private:
  std::unique_ptr<AmpProxy> amp_ = std::make_unique<AmpProxy>();
  std::unique_ptr<model::DriveModel> model_ = std::make_unique<model::DriveModel>();
  std::unique_ptr<datafile::ViewerTables> viewerTables_ = std::make_unique<datafile::ViewerTables>();

  // What was bound before this context, put back when it ends.
  services::TextTables* previousTexts_ = nullptr;
};

}  // namespace tev::shell
