// The sample panels read whole and, saved unchanged, give their own files back byte for byte: the samples are
// kept in the form the designer writes, so each is its own golden file.

#include "NPanelDoc.h"

#include "ScriptedPrompt.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEL {
namespace {

class SamplePanels : public testing::TestWithParam<const char*> {};

TEST_P(SamplePanels, SavedUnchangedEqualsTheGoldenFile)
{
    const std::string name = GetParam();
    test::TempFolder folder;
    platform::ScriptedPrompt prompt;
    NPanelDoc doc({prompt, [] { return NSize{1280, 1024}; }, {}});
    ASSERT_TRUE(doc.OnOpenDocument(std::string(PANEL_SAMPLES_DIR) + "/" + name));
    EXPECT_EQ(doc.GetDroppedItemCount(), 0);

    const std::string saved = folder / name;
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    EXPECT_TRUE(prompt.Shown().empty());
    EXPECT_EQ(test::ReadBytes(saved), test::ReadBytes(std::string(PANEL_SAMPLES_DIR) + "/" + name));
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePanels, testing::Values("Operator.pdk", "ToolChange.pdk", "MachineOperator.pdk",
                                                          "MoveToPosition.pdk", "Jobs.pdk"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace ZEL
