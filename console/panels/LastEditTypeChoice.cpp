#include "LastEditTypeChoice.h"

namespace ZEL {

namespace {

// User-interface thread only, like the dialog that sets it.
EditTypeChoice s_lastChoice;

}  // namespace

EditTypeChoice LastEditTypeChoice()
{
    return s_lastChoice;
}

void SetLastEditTypeChoice(const EditTypeChoice& choice)
{
    s_lastChoice = choice;
}

void ResetLastEditTypeChoiceForTests()
{
    s_lastChoice = EditTypeChoice{};
}

}  // namespace ZEL
