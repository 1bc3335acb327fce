/*
 * Defines the exception's what(), which returns an empty string literal that stays valid for the
 * program's life.
 */
#include "NUnitException.h"

namespace ZEL {

const char* NUnitException::what() const noexcept
{
    return "";
}

}  // namespace ZEL
