#pragma once
// The messages that the panel view and the status cache post to control windows.

#include <cstdint>

namespace ZEL {

constexpr std::uint32_t WM_COMMAND = 0x0111;
// wParam of WM_COMMAND: the panel enters and leaves test mode.
constexpr std::uintptr_t kTestModeOnCommand = 173;
constexpr std::uintptr_t kTestModeOffCommand = 174;

}  // namespace ZEL
