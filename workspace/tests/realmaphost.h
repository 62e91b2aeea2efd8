#pragma once

// A main window stand-in whose workspaces get real map views, geocoding and routing on a
// compiled map (the demo map unless told otherwise).
#include "workspace/mapviewbridge.h"
#include "workspace/tests/testhost.h"

class TRealMapHost : public TTestHost {
 public:
  explicit TRealMapHost(const QString& MapDir = ZEP_DEMO_MAP_DIR)
      : Real(CreateMapAdapterServer(MapDir)), FMapDir(MapDir) {}
  TWorkspaceMapServer* MapServer() const override { return Real.get(); }
  QString MapPath() const override { return FMapDir; }
  std::unique_ptr<TMapAdapterServer> Real;

 private:
  QString FMapDir;
};
