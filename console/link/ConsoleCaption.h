#pragma once
// The caption of the console's own message boxes.

namespace ZEL {

inline constexpr const char* kConsoleCaption = "PanelDeck";

}  // namespace ZEL
