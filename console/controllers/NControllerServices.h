#pragma once
// What a controller object needs from the rest of the console: the poster for its notices, the clock,
// its place on the link, and the panel and passthrough sides that later layers provide.

#include "IClock.h"
#include "IControllerLink.h"
#include "IMessagePoster.h"
#include "IPanelEvents.h"
#include "IPassthroughSink.h"
#include "IPrompt.h"

namespace ZEL {

struct NControllerServices {
    platform::IMessagePoster& poster;
    platform::IClock& clock;
    IControllerLink& link;
    IPanelEvents& panels;
    IPassthroughSink& passthrough;
    platform::IPrompt* prompt = nullptr;   // none: closing asks nobody and goes ahead
};

}  // namespace ZEL
