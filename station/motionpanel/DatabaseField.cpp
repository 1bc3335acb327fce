/*
 * Turns a database path typed or chosen into the field's new text. ".mdb" is added as needed, an
 * existing file is kept, and a missing one is offered for creation. Create makes a job queue file
 * or a job history file according to m_kind. A refusal or a failed creation leaves the field
 * empty, and a failure is shown in a message box.
 */
#include "DatabaseField.h"

#include "CJobHistoryDatabase.h"
#include "CreateJobQueueDatabase.h"
#include "MotionpanelStrings.h"
#include "SqliteError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace motionpanel {

namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".mdb";

bool EndsWithMdb(const std::string& text)
{
    if (text.size() < 4)
        return false;
    // Only the text is lower-cased, and kExtension is lower case, so "JOBS.MDB" matches.
    // "jobs.mdb.bak" does not match and gets ".mdb" appended by Leave.
    return std::equal(text.end() - 4, text.end(), kExtension, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

bool Exists(const std::string& path)
{
    std::error_code error;
    // With the error_code overload, a path that cannot be checked counts as missing instead of
    // throwing.
    return fs::exists(path, error);
}

}  // namespace

std::string DatabaseField::Leave(const std::string& text)
{
    if (text.empty())
        return text;
    const std::string path = EndsWithMdb(text) ? text : text + kExtension;
    return Exists(path) ? path : OfferToCreate(path);
}

std::optional<std::string> DatabaseField::Browse(IFileOpenDialog& dialog)
{
    std::optional<std::string> chosen = dialog.Choose(BrowseRequest());
    if (!chosen)
        return std::nullopt;
    // Unlike Leave, any extension is kept here, so "jobs.db" stays as chosen.
    if (!fs::path(*chosen).has_extension())
        *chosen += kExtension;
    return Exists(*chosen) ? *chosen : OfferToCreate(*chosen);
}

FileOpenRequest DatabaseField::BrowseRequest()
{
    return {".MDB", "Microsoft Access Database Files (*.MDB)|*.MDB|All Files (*.*)|*.*||", false};
}

bool DatabaseField::Create(const std::string& path)
{
    std::string error;
    try {
        if (m_kind == DatabaseKind::JobQueue) {
            CreateJobQueueDatabase(path);
        } else {
            // The job host's own layout, MachineTime included, so that it opens the file unchanged.
            CJobHistoryDatabase history;
            // This path reports failure through the result; a SqliteError thrown from either
            // branch is caught below.
            const auto result = history.Open(path, CJobHistoryDatabase::Creator::JobHost);
            if (!result.opened)
                error = result.error;
        }
    } catch (const platform::SqliteError& failure) {
        error = failure.what();
    }
    if (error.empty())
        return true;
    m_prompt.MessageBox("Could not create " + path + ": " + error, kAppletName, platform::MB_OK | platform::MB_ICONSTOP);
    return false;
}

std::string DatabaseField::OfferToCreate(const std::string& path)
{
    std::string question = kCreateQuestion;
    // Replaces the first "%s" in kCreateQuestion with the path.
    question.replace(question.find("%s"), 2, path);
    // Any answer but Yes leaves the field empty.
    if (m_prompt.MessageBox(question, kAppletName, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return {};
    return Create(path) ? path : std::string();
}

}  // namespace motionpanel
