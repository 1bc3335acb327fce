#pragma once
// SetupDesk, the project file editor: one export that edits a project file in a modal property sheet and
// rewrites the file when the user confirms. It runs on the caller's wx application and user-interface
// thread; the sheet belongs to the caller's top window when that is shown.

#define SETUPDESK_API __attribute__((visibility("default")))

extern "C" {

// Edits the project file at `path` (the caller keeps it). Returns when the sheet is closed; the caller learns
// nothing of whether the user confirmed. A null or empty path, a call from another thread or without a wx
// application returns at once with a line on stderr.
SETUPDESK_API void EditProjectFile(const char* path);
}

namespace platform {
class IPrompt;
}

// Where the editor's message boxes go (a test's scripted prompt); null restores the desktop's message boxes.
SETUPDESK_API void SetSetupDeskPrompt(platform::IPrompt* prompt);
