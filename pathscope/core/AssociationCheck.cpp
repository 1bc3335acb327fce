/*
 * Offers at start-up to make this program the handler for the job extensions, and writes the
 * associations. TypedLists pairs each of the three profile lists with its type name and
 * description, in HPGL, CNC, Tarvo order. Each extension gets a leading dot and is then checked or
 * written through CFileAssociations. CheckAssociations runs the check first and asks only when
 * some extension is unassociated; the write pass then covers every extension and refreshes the
 * desktop databases once at the end.
 */
#include "AssociationCheck.h"

#include "PathScopeProfile.h"

namespace {

// Binds one extension list to the type name and description written with it; `list` refers into
// the JobExtensionLists passed in, so the vector must not outlive that object.
struct TypedList {
    const std::string& list;
    const char* typeName;
    const char* description;
};

std::vector<TypedList> TypedLists(const JobExtensionLists& lists)
{
    return {{lists.hpgl, "HPGL", "HPGL Job Files"},
            {lists.cnc, "CNC", "CNC Job Files"},
            {lists.tarvo, "Tarvo", "Tarvo Job Files"}};
}

}  // namespace

std::string FirstUnassociatedExtension(const JobExtensionLists& lists, const CFileAssociations& associations)
{
    // Stops at the first miss, so with every extension associated the result is the empty string
    // that CheckAssociations tests for.
    for (const TypedList& typed : TypedLists(lists))
        for (const std::string& extension : SplitExtensionList(typed.list))
            if (!associations.IsAssociated("." + extension))
                return "." + extension;
    return {};
}

void AssociateAllExtensions(const JobExtensionLists& lists, CFileAssociations& associations)
{
    bool written = false;
    for (const TypedList& typed : TypedLists(lists))
        for (const std::string& extension : SplitExtensionList(typed.list))
            written = associations.WriteAssociation("." + extension, typed.typeName, typed.description) || written;
    // One refresh covers all writes, and it is skipped when nothing was written.
    if (written)
        associations.RefreshDesktopDatabases();
}

void CheckAssociations(CAppProfile& profile, CFileAssociations& associations,
                       const std::function<AssociationNoticeAnswer()>& askNotice)
{
    // A stored 0 turns the check off; when no value is stored, the profile default decides.
    if (profile.GetProfileInt("", "CheckAssociations", pathscope_profile::Defaults::checkAssociations) == 0)
        return;
    const JobExtensionLists lists = JobExtensionLists::Read(profile);
    if (FirstUnassociatedExtension(lists, associations).empty())
        return;
    const AssociationNoticeAnswer answer = askNotice();
    // The "don't ask again" choice is saved before Yes is acted on, whichever answer was given.
    if (answer.dontAskAgain)
        profile.WriteProfileInt("", "CheckAssociations", 0);
    if (answer.yes)
        AssociateAllExtensions(lists, associations);
}
