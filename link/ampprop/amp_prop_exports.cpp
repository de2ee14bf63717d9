// The exports of libTEV09PROAmpProp.so.

#include "link/ampprop/amp_prop.h"
#include "platform/automation/server.h"

TEV_AUTOMATION_SERVER_EXPORTS(tev::link::ampprop::ampPropServerModule)
