#pragma once
// FirebaseManager_zel2: starts the analytics service when it is created and
// records one app-open event. It lives on an object of the load scene, which
// is built once per launch, so the event is recorded once per launch.
//
// OnCreate hands the check to the service and returns; nothing waits for it.
// The continuation may run on the service's worker thread: it touches only
// the service and the log, through LogFromWorker, so its line appears at the
// start of a later frame. Without a service registered it logs and does nothing.
#include "platform/core/engine.h"

class FirebaseManager_zel2 : public mj::Component {
  public:
    void OnCreate() override;
};
