#pragma once

// A test host whose workspaces get the real map adapters on the demo map.
#include "workspace/mapviewbridge.h"
#include "workspace/tests/testhost.h"

class TRealMapHost : public TTestHost {
 public:
  TRealMapHost() : Real(CreateMapAdapterServer(ZEP_DEMO_MAP_DIR)) {}
  TWorkspaceMapServer* MapServer() const override { return Real.get(); }
  QString MapPath() const override { return ZEP_DEMO_MAP_DIR; }
  std::unique_ptr<TMapAdapterServer> Real;
};
