// The exports of libTEV09PRO.so.

#include "link/control/amp_server.h"
#include "platform/automation/server.h"

TEV_AUTOMATION_SERVER_EXPORTS(tev::link::control::ampServerModule)
