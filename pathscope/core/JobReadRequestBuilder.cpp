#include "JobReadRequestBuilder.h"

JobReadRequest MakeJobReadRequest(const CPathScopeAppState& app, const pathscope_profile::Settings& settings,
                                  CRenderScene& scene)
{
    JobReadRequest request;
    request.path = app.jobPath;
    request.projectFile = settings.projectFile;
    request.jobExtension = app.jobExtension;
    request.cncExtensions = settings.cncExtension;
    request.hpglExtensions = settings.hpglExtension;
    request.tarvoExtensions = settings.tarvoExtension;
    request.sheet = scene.CurrentSheet();
    request.lastValidSheet = scene.LastValidSheet();
    request.reRender = app.reRenderCount.load() > 0;
    request.translationMode = app.translationMode;
    request.originShiftMode = app.originShiftMode;
    request.origin = scene.Origin();
    request.jobHasOriginPreamble = scene.JobHasOriginPreamble();
    // Every read of the job counts its sheets anew: the file may have changed since it was opened (re-posted by
    // CAM, a sheet added and saved). A nudge's redraw reads the same text again and keeps the count.
    request.countSheets = !request.reRender;
    request.maxXRastor = settings.maxXRastor;
    request.maxYRastor = settings.maxYRastor;
    request.scaling = settings.scaling;
    return request;
}
