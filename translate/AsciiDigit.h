#pragma once

// An ASCII digit; a character's code (a stream's next character, EOF included) may be given as well.
inline bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
