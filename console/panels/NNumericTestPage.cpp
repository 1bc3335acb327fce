/*
 * Stores the test value as the edit's text; SetValue drops the decimals, so 1234.56 becomes
 * "1235".
 */
#include "NNumericTestPage.h"

#include "NumberText.h"

#include <cstdio>

namespace ZEL {

PageCheck NNumericTestPage::TakeFields()
{
    return TakeText(kNumber, text);
}

void NNumericTestPage::SetValue(double value)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.f", value);
    text = buffer;
}

double NNumericTestPage::GetValue() const
{
    return ParseDoubleLikeAtof(text);
}

}  // namespace ZEL
