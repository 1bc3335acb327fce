#pragma once
// The database fields of the DNC Settings and Job Queue Settings pages: a path typed or chosen that names no
// file yet is offered for creation, and what is made is a job history or a job queue file the job host opens
// as its own. The field then holds the path of the file made, so that the job host finds that file.

#include "IFileOpenDialog.h"

#include <IPrompt.h>

#include <string>

namespace motionpanel {

enum class DatabaseKind { JobHistory, JobQueue };

class DatabaseField {
public:
    static constexpr const char* kCreateQuestion = "The file %s does not exist.  Do you wish to create it?";

    DatabaseField(DatabaseKind kind, platform::IPrompt& prompt) : m_kind(kind), m_prompt(prompt) {}

    // Leaving the field with `text`: the path looked for is the text with ".mdb" added unless it ends so (in
    // any case). The new field text: that path when it exists or is created now, empty when the user declined.
    // An empty text stays empty and asks nothing.
    std::string Leave(const std::string& text);

    // Browse: the dialog's choice (".mdb" added when it has no extension); the new field text, or nothing when
    // the user cancelled the dialog.
    std::optional<std::string> Browse(IFileOpenDialog& dialog);

    static FileOpenRequest BrowseRequest();
    // Makes the file; false with a message box when that fails.
    bool Create(const std::string& path);

private:
    std::string OfferToCreate(const std::string& path);

    DatabaseKind m_kind;
    platform::IPrompt& m_prompt;
};

}  // namespace motionpanel
