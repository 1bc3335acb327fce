#pragma once
// The read's snapshot, taken on the user-interface thread: what the application, the profile and the scene hold
// when the read starts. The reading thread then touches none of them.

#include "CPathScopeAppState.h"
#include "CRenderScene.h"
#include "PathScopeProfile.h"
#include "ReadJob.h"

// The sheets are counted only while the application's count is 0 (once per opened job).
JobReadRequest MakeJobReadRequest(const CPathScopeAppState& app, const pathscope_profile::Settings& settings,
                                  CRenderScene& scene);
