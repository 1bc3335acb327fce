/*
 * Maps an item type code to its item class, either loading the item from the store's current
 * section or making a new one at a rectangle. Any code outside the switch gives null. Loading
 * catches whatever building throws, so one bad section loses only its own item. A new item gets
 * its window created at once.
 */
#include "WidgetFactory.h"

#include "NCancelButton.h"
#include "NDynamicWidget.h"
#include "NIniFile.h"
#include "NOkButton.h"
#include "NStaticBitmap.h"
#include "NStaticBox.h"
#include "NStaticText.h"
#include "WidgetType.h"

#include <cstdio>
#include <exception>

namespace ZEL {

namespace {

std::unique_ptr<NWidget> BuildFromStore(IItemHost* host, const NIniFile& store, int type)
{
    switch (type) {
    case kWidgetStaticBox: return std::make_unique<NStaticBox>(host, store);
    case kWidgetStaticText: return std::make_unique<NStaticText>(host, store);
    case kWidgetStaticBitmap: return std::make_unique<NStaticBitmap>(host, store);
    case kWidgetDynamic: return std::make_unique<NDynamicWidget>(host, store);
    case kWidgetOkButton: return std::make_unique<NOkButton>(host, store);
    case kWidgetCancelButton: return std::make_unique<NCancelButton>(host, store);
    default: return nullptr;
    }
}

// A new controller-bound item exists only once its type is chosen.
std::unique_ptr<NWidget> BuildNewDynamic(IItemHost* host, const NRect& rect)
{
    auto item = std::make_unique<NDynamicWidget>(host, rect);
    if (!item->EditTypeWithFocus())
        return nullptr;
    return item;
}

std::unique_ptr<NWidget> BuildNew(IItemHost* host, int type, const NRect& rect)
{
    switch (type) {
    // New items start with these texts; only the text and the two buttons have a visible default.
    case kWidgetStaticBox: return std::make_unique<NStaticBox>(host, rect, "");
    case kWidgetStaticText: return std::make_unique<NStaticText>(host, rect, "Text");
    case kWidgetStaticBitmap: return std::make_unique<NStaticBitmap>(host, rect, "");
    // A controller-bound item can still come back null here if its type is never chosen.
    case kWidgetDynamic: return BuildNewDynamic(host, rect);
    case kWidgetOkButton: return std::make_unique<NOkButton>(host, rect, "Ok");
    case kWidgetCancelButton: return std::make_unique<NCancelButton>(host, rect, "Cancel");
    default: return nullptr;
    }
}

}  // namespace

std::unique_ptr<NWidget> CreateWidgetFromStore(IItemHost* host, const NIniFile& store)
{
    // The default 0 matches no type code, so a section without a readable "Type" builds nothing.
    int type = 0;
    store.GetInt("Type", type, 0);
    try {
        return BuildFromStore(host, store, type);
    } catch (const std::exception& e) {
        // The message names the type and the reason. Exceptions not derived from std::exception
        // are dropped without a word.
        std::fprintf(stderr, "Panel item of type %d left out: %s\n", type, e.what());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<NWidget> CreateNewWidget(IItemHost* host, int type, const NRect& rect)
{
    auto item = BuildNew(host, type, rect);
    // Only a built item gets its window; a null result passes straight through to the caller.
    if (item)
        item->Create(true);
    return item;
}

}  // namespace ZEL
