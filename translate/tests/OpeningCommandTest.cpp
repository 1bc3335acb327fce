// Whether the next command opens the plot: asked before every command of a job, the answer is what the command
// then does (whether it sends start_plot), and asking changes nothing of the reading.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Walk {
    std::vector<bool> predicted;  // before each command
    std::vector<bool> opened;     // what the command then did
    std::vector<std::string> texts;
};

bool SentStartPlot(const std::vector<std::string>& texts, std::size_t from)
{
    for (std::size_t i = from; i < texts.size(); ++i) {
        if (texts[i].rfind("start_plot", 0) == 0)
            return true;
    }
    return false;
}

// Steps through the job command by command as a caller that feeds whole commands does, asking before each.
Walk WalkJob(std::unique_ptr<CTranslator> owned, const std::string& job)
{
    RecordingSink sink;
    CTranslator& translator = *owned;
    translator.DoMotion(nullptr, &sink);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    Walk walk;
    for (long position = 0; position < static_cast<long>(job.size());) {
        const std::string failureBefore = translator.LastFailure();
        const bool opens = translator.OpeningCommandFollows();
        EXPECT_EQ(translator.LastFailure(), failureBefore) << "asking keeps the last failure";
        const std::size_t sent = sink.texts.size();
        const long next = translator.StepCommand();
        EXPECT_GT(next, position) << "the question moved the stream: " << job;
        if (next <= position)
            break;
        walk.predicted.push_back(opens);
        walk.opened.push_back(SentStartPlot(sink.texts, sent));
        position = next;
    }
    owned.reset();  // its end may still send to the sink
    walk.texts = sink.texts;
    return walk;
}

TEST(OpeningCommandTest, TheAnswerIsWhatTheNextCommandDoes)
{
    const std::vector<std::string> cnc = {
        "M90\r\nG00 X1 Y1\r\nM02\r\n",
        "// Kopf\r\nM90\r\nG01 X1 Y1 F100\r\nM02\r\n// Blech 2\r\nM90\r\nG01 X2 F100\r\nM02\r\n",
        "N100\r\nM90\r\nG00 X1\r\nM02\r\nN200\r\nM90\r\nM02\r\n",
        "N10 M90\r\nM02\r\n\r\n\r\n%\r\nO0042\r\nM90 // zweites Blech\r\nG00 X3\r\nM02 // Ende\r\n",
        "\t  \r\n  M90\tG00\r\nM90 X5\r\nM905\r\nM9\r\nM90\r\nM02\r\n",
        "O M90\r\nG00 X1\r\nM02\r\nM90\r\nM90\r\nM02\r\n",
        "/ M90\r\nM90\r\nM02\r\n(M90)\r\nM90\r\nM02\r\n",
    };
    for (const std::string& job : cnc) {
        const Walk walk = WalkJob(std::make_unique<CCNCTranslator>(nullptr, 0), job);
        EXPECT_EQ(walk.predicted, walk.opened) << job;
        EXPECT_TRUE(SentStartPlot(walk.texts, 0)) << job;
    }
    const std::vector<std::string> hpgl = {
        "IN;SP1;PU0,0;PD1021,0;SP0;",
        "// Kopf\nIN;SP1;PD1021,0;SP0;\n// Blatt 2\nIN;SP1;PD0,1021;SP0;",
        ";;\r\nIN;PU;in;PU;IN5;PU;  IN\r\nPU;",
        "/IN;IN;SP0;X IN;IN;",
    };
    for (const std::string& job : hpgl) {
        const Walk walk = WalkJob(std::make_unique<CPlotConverter>(nullptr), job);
        EXPECT_EQ(walk.predicted, walk.opened) << job;
        EXPECT_TRUE(SentStartPlot(walk.texts, 0)) << job;
    }
}

}  // namespace
