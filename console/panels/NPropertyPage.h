#pragma once
// A page of an item's property sheet. The item sets the page's value members before the sheet runs and reads
// them back after OK. While the sheet runs, the page moves its values into its fields when it is first shown
// and checks and takes the fields back when the user leaves it or presses OK; a field that fails keeps the
// page open. The fields are what the user sees and types: the sheet's windows mirror them, tests set them.

#include "NChoiceList.h"
#include "PageControl.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZEL {

class IPageServices;

using PageCheck = std::optional<FieldFailure>;

class NPropertyPage {
public:
    NPropertyPage(int dialogId, std::string caption) : m_dialogId(dialogId), m_caption(std::move(caption)) {}
    virtual ~NPropertyPage() = default;

    int GetDialogId() const { return m_dialogId; }
    const std::string& GetCaption() const { return m_caption; }

    // The page's controls in order.
    virtual std::vector<PageControl> GetControls() const = 0;

    // The values into the fields, when the page is shown for the first time.
    virtual void OnOpen(IPageServices& services) = 0;
    // The fields checked and taken into the values, when the user leaves the page or presses OK.
    virtual PageCheck TakeFields() = 0;
    // After every shown page passed its check on OK: the page's own last step.
    virtual void OnOk() {}
    // A push button of the page was pressed.
    virtual void OnButton(int /*buttonId*/, IPageServices& /*services*/) {}
    // The user changed an edit's text.
    virtual void OnFieldChanged(int /*fieldId*/, IPageServices& /*services*/) {}

    // Fields: the texts of edits and read-only texts, the drop-down lists, the radio groups.
    std::string GetFieldText(int id) const;
    void SetFieldText(int id, std::string text) { m_texts[id] = std::move(text); }
    NChoiceList& GetList(int id) { return m_lists[id]; }
    const NChoiceList& GetList(int id) const;
    int GetRadio(int groupId) const;
    void SetRadio(int groupId, int index) { m_radios[groupId] = index; }

protected:
    void ShowInt(int id, long value);
    void ShowNumber(int id, double value);
    // Panel files hold Windows-1252; the field shows it as UTF-8.
    void ShowText(int id, const std::string& windows1252);
    PageCheck TakeInt(int id, int& value) const;
    PageCheck TakeInt(int id, int& value, int low, int high) const;
    PageCheck TakeNumber(int id, double& value) const;
    PageCheck TakeNumber(int id, double& value, double low, double high) const;
    // Refuses text that Windows-1252 cannot hold.
    PageCheck TakeText(int id, std::string& windows1252) const;

private:
    int m_dialogId;
    std::string m_caption;
    std::map<int, std::string> m_texts;
    std::map<int, NChoiceList> m_lists;
    std::map<int, int> m_radios;
};

}  // namespace ZEL
