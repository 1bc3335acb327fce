#pragma once
// One item of an engraving run: the serial-number item, a text item or a graphic item, with where and how it is
// engraved. An item list runs from the highest priority to the lowest.

#include <list>
#include <memory>
#include <string>

namespace serialmark {

class CJobItem {
public:
    enum Type { SerialNumberItem = 1, TextItem = 2, GraphicItem = 3 };

    int type = TextItem;
    int priority = 0;
    std::string text;   // the serial-number rule, the literal text or the graphic file name
    bool pause = false;
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    std::string xRef;
    std::string yRef;
    std::string spindle;
    int rotation = 0;
    std::string font;
};

using CJobItemList = std::list<std::unique_ptr<CJobItem>>;

}  // namespace serialmark
