#pragma once

namespace serialmark {

// The caption of Serialmark's message boxes.
inline constexpr const char* kMessageCaption = "Serialmark";

}  // namespace serialmark
