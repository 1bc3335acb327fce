#pragma once
// The pages of a numbered thing (output, axis, input, key): the user sees and types the number from 1, the
// item keeps it from 0. The arrows and the check both keep to 1 .. the highest number.

#include "NPropertyPage.h"

namespace ZEL {

class NNumberPage : public NPropertyPage {
public:
    static constexpr int kNumber = 1121;

    std::vector<PageControl> GetControls() const override
    {
        return {{PageControlKind::SpinEdit, kNumber, m_label, {}, 1, m_highest}};
    }
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;
    void OnOk() override { zeroBasedNumber = m_number - 1; }

    int GetHighest() const { return m_highest; }

    int zeroBasedNumber = 0;  // what the item sets before and reads after

protected:
    NNumberPage(int dialogId, std::string caption, std::string label, int highest)
        : NPropertyPage(dialogId, std::move(caption)), m_label(std::move(label)), m_highest(highest)
    {
    }

private:
    std::string m_label;
    int m_highest;
    int m_number = 1;  // the edit's value
};

}  // namespace ZEL
