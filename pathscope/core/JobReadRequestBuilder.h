#pragma once
// The read's snapshot, taken on the user-interface thread: what the application, the profile and the scene hold
// when the read starts. The reading thread then touches none of them.

#include "CPathScopeAppState.h"
#include "CRenderScene.h"
#include "PathScopeProfile.h"
#include "ReadJob.h"

// Every read of the job counts its sheets, but for an origin nudge's redraw of the same text.
JobReadRequest MakeJobReadRequest(const CPathScopeAppState& app, const pathscope_profile::Settings& settings,
                                  CRenderScene& scene);
