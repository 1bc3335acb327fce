/*
 * Fills the table of kinds with the builders of the command kinds. It runs after the display
 * kinds' builders are in place. Most kinds get one builder that serves both a stored control and a
 * new one. The key kind 9 gets two builders that differ only in the flag passed to NKeyControl.
 * The jog kind 7 passes the item's rectangle on to its control.
 */
#include "CommandControlKinds.h"

#include "ControlKindTable.h"
#include "NButtonControl.h"
#include "NJogControl.h"
#include "NKeyControl.h"
#include "NMomentButtonControl.h"
#include "NNumericInputControl.h"
#include "NOutputControl.h"
#include "NPanelButtonControl.h"
#include "NPanelCloseControl.h"
#include "NRotaryControl.h"

namespace ZEL {

namespace {

// Adapts a constructor that takes only the kind to the Builder signature; the item's rectangle is
// dropped.
template <class Control>
std::unique_ptr<NDynamicControl> Build(int kind, const NRect&)
{
    return std::make_unique<Control>(kind);
}

// For a kind built the same way from a panel file and as a new item: the first copy becomes
// fromStore, the second newControl.
ControlKindTable::Builders Both(const ControlKindTable::Builder& builder)
{
    return {builder, builder};
}

}  // namespace

void AddCommandControlKinds(ControlKindTable& table)
{
    for (int kind : {6, 14, 15, 16})
        table.Set(kind, Both(Build<NButtonControl>));
    table.Set(7, Both([](int kind, const NRect& rect) { return std::make_unique<NJogControl>(kind, rect); }));
    table.Set(NNumericInputControl::kKind, Both(NNumericInputControl::Build));
    // The fromStore builder makes the key with false and the newControl builder with true; nothing
    // else differs.
    table.Set(9, {[](int kind, const NRect&) { return std::make_unique<NKeyControl>(kind, false); },
                  [](int kind, const NRect&) { return std::make_unique<NKeyControl>(kind, true); }});
    for (int kind : {10, 11, 12, 13})
        table.Set(kind, Both(Build<NOutputControl>));
    table.Set(17, Both(Build<NMomentButtonControl>));
    table.Set(18, Both(Build<NPanelButtonControl>));
    table.Set(19, Both(Build<NRotaryControl>));
    table.Set(20, Both(Build<NPanelCloseControl>));
}

}  // namespace ZEL
