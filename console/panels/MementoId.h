#pragma once
// The ids under which controls hand their settings across an Edit Type. Each control takes back the ids that
// its kind puts. A key control's text has an id of its own, so that it never becomes another control's font
// name (nor a font name its text).

namespace ZEL {

enum MementoId : int {
    kMementoFontCharSet = 1,
    kMementoFontPitchAndFamily = 2,
    kMementoFontHeight = 3,
    kMementoFontWeight = 4,
    kMementoStatusIndex = 6,
    kMementoFontFaceName = 8,
    kMementoOnCaption = 9,
    kMementoOffCaption = 10,
    kMementoOnPicture = 12,
    kMementoOffPicture = 13,
    kMementoTestValue = 14,
    kMementoMinimum = 15,
    kMementoMaximum = 16,
    kMementoTicks = 17,
    kMementoStart = 18,
    kMementoStop = 19,
    kMementoPrecision = 20,
    kMementoHorizontal = 21,
    kMementoKeyText = 22,
};

}  // namespace ZEL
