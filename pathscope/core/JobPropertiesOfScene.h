#pragma once
// What the Job Properties command shows of the job in the preview: the main window's element counters and the
// scene's extents, luminance range and per-tool estimates, gathered into the dialog's input record.

#include "CRenderScene.h"
#include "JobPropertiesRows.h"

#include <array>

// The extents are taken only when the scene's X range is not empty, and the luminance only when its range is
// not; otherwise they stay zero. Times are truncated to whole seconds.
JobPropertiesRecord JobPropertiesOfScene(const std::array<int, JobPropertiesRecord::kCountKinds>& counters,
                                         const CRenderScene& scene);
