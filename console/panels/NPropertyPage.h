#pragma once
// A page of an item's property sheet, as the items see it: the values that the item hands in before the sheet
// runs and reads back after OK. The sheet's windows show and edit them.

#include <string>
#include <utility>

namespace ZEL {

class NPropertyPage {
public:
    NPropertyPage(int dialogId, std::string caption) : m_dialogId(dialogId), m_caption(std::move(caption)) {}
    virtual ~NPropertyPage() = default;

    int GetDialogId() const { return m_dialogId; }
    const std::string& GetCaption() const { return m_caption; }

private:
    int m_dialogId;
    std::string m_caption;
};

// "General": the item's position and size.
class NPositionPage : public NPropertyPage {
public:
    NPositionPage() : NPropertyPage(151, "General") {}
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// "Text": one line of text (a divider box's text, a button's caption).
class NTextPage : public NPropertyPage {
public:
    NTextPage() : NPropertyPage(152, "Text") {}
    std::string text;
};

// "Text" with a multi-line edit (a static text).
class NMultiLineTextPage : public NPropertyPage {
public:
    NMultiLineTextPage() : NPropertyPage(313, "Text") {}
    std::string text;
};

// "Picture": one picture file.
class NBmpSelectPage : public NPropertyPage {
public:
    NBmpSelectPage() : NPropertyPage(296, "Picture") {}
    std::string fileName;
};

}  // namespace ZEL
