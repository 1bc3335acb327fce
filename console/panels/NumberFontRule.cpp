#include "NumberFontRule.h"

namespace ZEL {

// The sign of the settings' height picks the rule.
int NumberFontRule::HeightForClient(int settingsHeight, int internalLeading, int clientHeight)
{
    return settingsHeight < 0 ? internalLeading - clientHeight : clientHeight;
}

}  // namespace ZEL
