#pragma once
// File and folder choices answered by a test: each answer in turn (nothing once they are used up, as Cancel),
// with what was asked recorded.

#include "IFileChooser.h"
#include "IFolderDialog.h"

#include <deque>
#include <vector>

class ScriptedFiles final : public IFileChooser {
public:
    std::deque<std::optional<std::string>> answers;
    std::vector<FileChoice> asked;
    std::optional<std::string> Choose(wxWindow*, const FileChoice& choice) override
    {
        asked.push_back(choice);
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class ScriptedFolders final : public IFolderDialog {
public:
    std::optional<std::string> answer;
    std::vector<std::string> titles;
    Choice Show(const std::string& title, const std::string&) override
    {
        titles.push_back(title);
        return {answer.has_value(), answer};
    }
};
