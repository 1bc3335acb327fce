#pragma once
// The sunken border of a child window, drawn only where its parent's paint reaches it. wx draws such a border
// from a handler of its own on the parent for each child, and every one of them runs on every paint of the
// parent; a view of a few hundred bordered windows that keep changing their values then draws a few hundred
// themed frames a frame, nearly all of them outside what is being painted. This draws the same frames, with
// the same style, from one handler per parent, each frame only when the paint's area touches it (a child that
// repaints gets its frame again, since the theme's rounded corners reach over its edge).

class wxWindow;

namespace platform {

// Takes over the drawing of the window's border (sunken, raised or themed, without scroll bars; any other is
// left to wx). Called once the window has been created on its parent.
void DrawBorderWhereExposed(wxWindow& child);

}  // namespace platform
