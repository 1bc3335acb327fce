#pragma once
// The user dialogs for the panel manager's tests: Log On chooses the name it is given (empty: Cancel), and
// Edit Users notes the current user it was opened with.

#include "IUserDialogs.h"

#include <string>
#include <vector>

namespace ZEL::test {

class FakeUserDialogs final : public IUserDialogs {
public:
    std::string ChooseUser() override
    {
        ++choices;
        return chosen;
    }
    void EditUsers(const std::string& currentUser) override { editedWith.push_back(currentUser); }

    std::string chosen;
    int choices = 0;
    std::vector<std::string> editedWith;
};

}  // namespace ZEL::test
