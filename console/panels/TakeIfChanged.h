#pragma once
// A property page's value taken back into a control's setting: only a value that differs counts as a change.

namespace ZEL {

template <class T>
bool TakeIfChanged(T& value, const T& edited)
{
    if (value == edited)
        return false;
    value = edited;
    return true;
}

}  // namespace ZEL
