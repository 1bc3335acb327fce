#pragma once

#include "IPrompt.h"
#include "MessageCaption.h"

#include <string>

namespace serialmark {

// An error in Serialmark's stop box.
inline void ShowError(platform::IPrompt& prompt, const std::string& text)
{
    prompt.MessageBox(text, kMessageCaption, platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace serialmark
