#pragma once
// The start-up question whether this program should become the viewer of the job files: asked while some
// extension of the three lists is not associated, unless the user said not to ask again.

#include "CAppProfile.h"
#include "CFileAssociations.h"
#include "ExtensionLists.h"

#include <functional>

struct AssociationNoticeAnswer {
    bool yes = false;
    bool dontAskAgain = false;
};

// The first extension (HPGL, CNC, native lists in this order) that is not associated, with its dot; empty when
// all are.
std::string FirstUnassociatedExtension(const JobExtensionLists& lists, const CFileAssociations& associations);

// Every extension of the three lists, not only the unassociated ones; the desktop's databases refreshed once.
void AssociateAllExtensions(const JobExtensionLists& lists, CFileAssociations& associations);

// Does nothing when the root value CheckAssociations is 0. Otherwise asks through `askNotice` when an extension
// is not associated; "don't ask again" stores 0 whatever the answer, and Yes associates every extension.
void CheckAssociations(CAppProfile& profile, CFileAssociations& associations,
                       const std::function<AssociationNoticeAnswer()>& askNotice);
