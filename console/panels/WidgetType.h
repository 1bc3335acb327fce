#pragma once
// The item type codes, written as "Type" in every item section of a panel file.

namespace ZEL {

enum WidgetType : int {
    kWidgetStaticBox = 101,
    kWidgetStaticText = 102,
    kWidgetStaticBitmap = 105,
    kWidgetDynamic = 108,
    kWidgetOkButton = 110,
    kWidgetCancelButton = 111,
};

}  // namespace ZEL
