/*
 * Ties the shared state together for a context's lifetime. Construction binds the text tables and
 * gives the job registry its link-failure tests; destruction runs the registered undo steps, then
 * disconnects the amp events and unbinds. The installed lambdas capture `this`, so they must not
 * outlive the context.
 */
#include "tool/shell/context/program_context.h"

#include "tool/services/eval/param_reader.h"
#include "tool/services/eval/script_eval.h"

namespace tev::shell {

ProgramContext::ProgramContext()
    : previousTexts_(services::bindTextTables(&texts)) {
  // A pointer, not a copy: a changed language setting applies without rebinding.
  texts.language = &settings.wLanguage;
  jobs.setFailing([this] { return linkFailed(connection, registers); });
  jobs.setFailureUnheard([this] { return linkFailureUnheard(connection, registers); });
  beforeLinkClose.push_back([this] { stopKeeper.lastTry(); });
}

ProgramContext::~ProgramContext() {
  for (auto undo = atEnd.rbegin(); undo != atEnd.rend(); ++undo) (*undo)();
  amp_->disconnectEvents();
  // Nested contexts must end in reverse order, or this rebinds the wrong tables.
  services::bindTextTables(previousTexts_);
  // The start-up installs the extended-monitor lookup on this context's model
  // and the parameter reader on its wrappers.
  services::setExtMonitorLookup({});
  services::setParamReader(nullptr);
}

void ProgramContext::resetShellGlobals() {
  for (auto& rect : settings.udWindowRects) rect = {};
  const bool tools = connection.boFeatureTools;
  const bool fra = connection.boFeatureFRA;
  connection = ConnectionState{};
  connection.boFeatureTools = tools;
  connection.boFeatureFRA = fra;
  drive = services::DriveGlobals{};
  menuSlots = MenuSlots{};
  // Must follow the assignment to `drive`, which would overwrite its values.
  clearDriveKinds(drive);
}

void ProgramContext::attachAmp(std::shared_ptr<automation::IDispatch> control) {
  // Destroys the previous proxy: references from cAmp() must not be kept across this call.
  amp_ = std::make_unique<AmpProxy>(std::move(control));
}

}  // namespace tev::shell
