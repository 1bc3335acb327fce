/*
 * The first Execute goes through NCWCommand's own path; later ones begin an update, replay
 * DoReexecute, and end the update only when it succeeded.
 */
#include "NInteractCommand.h"

namespace ZEL {

bool NInteractCommand::Execute()
{
    if (m_firstRun) {
        const bool done = NCWCommand::Execute();
        m_firstRun = false;
        return done;
    }
    BeginUpdate();
    const bool done = DoReexecute();
    SetDone(done);
    if (done)
        EndUpdate();
    return done;
}

void NInteractCommand::BeginUpdate()
{
    if (!m_firstRun)
        NCWCommand::BeginUpdate();
}

}  // namespace ZEL
