#pragma once
// The text of the number fields of the job tools' dialogs: shown and checked as the desktop class library's
// dialog data exchange did, in the "C" form whatever the user's locale. A field that does not hold what it
// must keeps the user in it with one of the library's standard messages.

#include <optional>
#include <string>
#include <string_view>

template <typename T>
struct FieldCheck {
    std::optional<T> value;  // the field's value when the text is valid
    std::string message;     // otherwise the message to show before selecting the field again
};

// A whole integer with optional blanks around it, within the range of int: "Please enter an integer."
FieldCheck<int> CheckIntegerField(std::string_view text);
// The same, also from `low` to `high`: "Please enter an integer between %1 and %2." with both filled in.
FieldCheck<int> CheckIntegerField(std::string_view text, int low, int high);
// A finite decimal number with optional blanks around it (an exponent is allowed; "nan", "inf" and hex
// forms are not): "Please enter a number."
FieldCheck<double> CheckNumberField(std::string_view text);
// The same, also from `low` to `high`: "Please enter a number between %1 and %2." with both filled in.
FieldCheck<double> CheckNumberField(std::string_view text, double low, double high);

// How the fields show their values: "%d", and "%.15g" for doubles.
std::string IntegerFieldText(int value);
std::string NumberFieldText(double value);
