#pragma once
// The last kind and dynamic type confirmed in an Edit Type dialog, kept for the program's run: a new
// controller-bound item opens its dialog on it. At first a numeric display of "Actual Position".

namespace ZEL {

struct EditTypeChoice {
    int kind = 1;
    int dynamicTypeId = 1;
    friend bool operator==(const EditTypeChoice&, const EditTypeChoice&) = default;
};

EditTypeChoice LastEditTypeChoice();
void SetLastEditTypeChoice(const EditTypeChoice& choice);
// Only tests start the run's choice again.
void ResetLastEditTypeChoiceForTests();

}  // namespace ZEL
