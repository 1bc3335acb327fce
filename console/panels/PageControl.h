#pragma once
// What a property page shows, as data: the sheet's windows build one control per entry, in order, and the
// script runner of the tests reads the same fields. Edits hold the text the user sees (UTF-8).

#include <string>
#include <utility>
#include <vector>

namespace ZEL {

enum class PageControlKind {
    Edit,           // a labelled one-line edit
    MultiLineEdit,  // a labelled edit of several lines
    NumberEdit,     // a labelled edit that takes only the characters of a number
    SpinEdit,       // a labelled edit with up and down arrows over [low, high]
    ReadOnlyText,   // a labelled text the user cannot change
    Button,         // a push button
    RadioGroup,     // a titled group of radio buttons; the field is the index of the checked one (-1: none)
    DropList,       // a labelled drop-down list of choices
    Preview,        // a picture preview
    GroupStart,     // a titled frame around the controls up to GroupEnd
    GroupEnd,
};

struct PageControl {
    PageControlKind kind = PageControlKind::Edit;
    int id = 0;  // the radio group's field is keyed by its first button's id
    std::string label = {};
    std::vector<std::pair<int, std::string>> options = {};  // radio buttons: id and label
    int low = 0;
    int high = 0;
};

// A field that does not hold what it must: the page stays open with this field selected and the message shown.
struct FieldFailure {
    int fieldId = 0;
    std::string message;
};

}  // namespace ZEL
