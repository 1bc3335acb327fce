// The command line: arguments joined into one text, split into tokens, and the value after a switch.

#include "ModuleLoaderCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace moduleloader;
using Args = std::vector<std::string>;

std::string Value(const Args& arguments, const std::string& switchName) {
    // Runs the whole path: the arguments become one command-line text, which is split again into
    // tokens before the lookup.
    return GetSwitchValue(TokenizeCommandLine(JoinArguments(arguments)), switchName);
}

struct SwitchCase {
    const char* what;
    Args arguments;
    const char* switchName;
    const char* expected;
};

class SwitchValueTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchValueTest, FindsTheValueAfterTheSwitch) {
    const SwitchCase& c = GetParam();
    EXPECT_EQ(Value(c.arguments, c.switchName), c.expected) << c.what;
}

Args ManyTokens() {
    Args arguments;
    for (int i = 1; i <= 24; ++i) arguments.push_back("t" + std::to_string(i));
    // With the tokenizer's default limit, "/IP" is the last token kept. It is then found with
    // nothing after it and yields "", like the case of a switch as the last token.
    arguments.push_back("/IP");   // the 25th token
    arguments.push_back("10.0.0.9");   // the 26th: ignored
    return arguments;
}

// A switch matches by its whole name regardless of case and in either dash or slash form, so
// "/ipx" is not "/IP". Among several occurrences, the last one that has a value wins: the trailing
// "/IP" has none, so "b" is returned. An empty argument survives joining as a quoted "" token, and
// the switch's value is that empty token.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SwitchValueTest,
    ::testing::Values(
        SwitchCase{"address", {"/IP", "10.0.0.5"}, "/IP", "10.0.0.5"},
        SwitchCase{"switch in any case, quoted path with a blank", {"/dbi", "/tmp/my files/rq32.dbi"}, "/DBI",
                   "/tmp/my files/rq32.dbi"},
        SwitchCase{"an unquoted path with a drive letter taken whole", {"/DBI", "C:\\x.dbi"}, "/DBI", "C:\\x.dbi"},
        SwitchCase{"an unquoted path with a colon taken whole", {"/DBI", "rq32:v3.dbi"}, "/DBI", "rq32:v3.dbi"},
        SwitchCase{"a colon after the switch name", {"/DBI:rq32:v3.dbi"}, "/DBI", "rq32:v3.dbi"},
        SwitchCase{"an equals sign inside a value", {"/DBI", "a=b.dbi"}, "/DBI", "a=b.dbi"},
        SwitchCase{"dash form", {"-ip", "127.0.0.1"}, "/IP", "127.0.0.1"},
        SwitchCase{"equals separates", {"/IP=10.0.0.7"}, "/IP", "10.0.0.7"},
        SwitchCase{"switch as the last token", {"/IP"}, "/IP", ""},
        SwitchCase{"the last occurrence with a value wins", {"/IP", "a", "/ip", "b", "/IP"}, "/IP", "b"},
        SwitchCase{"value kept as written", {"/Silent", "yes"}, "/Silent", "yes"},
        SwitchCase{"tokens after the 25th are ignored", ManyTokens(), "/IP", ""},
        SwitchCase{"an empty argument is an empty token", {"/DBI", "", "/IP", "x"}, "/DBI", ""},
        SwitchCase{"no tokens", {}, "/IP", ""},
        SwitchCase{"blank switch name", {" ", "x"}, " ", ""},
        SwitchCase{"a path is no switch", {"/ipx", "a"}, "/IP", ""}));

TEST(TokenizeCommandLineTest, SplitsAtBlanksTabsAndAfterASwitchNameAtEqualsAndColonsOutsideQuotes) {
    // ':' and '=' split only right after a switch name. "c:d" after the separate token "/b" stays
    // whole, while "/y:z" splits because "/y" is itself a switch name.
    EXPECT_EQ(TokenizeCommandLine("/a\t/b=c:d  e"), (Args{"/a", "/b", "c:d", "e"}));
    EXPECT_EQ(TokenizeCommandLine("-ip:1.2.3.4 /x=/y:z"), (Args{"-ip", "1.2.3.4", "/x", "/y", "z"}));
    // Quotes group text and are removed, and a quoted part runs straight on into the unquoted text
    // that follows it. An unclosed quote runs to the end of the text.
    EXPECT_EQ(TokenizeCommandLine("\"a b:c\"d e"), (Args{"a b:cd", "e"}));
    EXPECT_EQ(TokenizeCommandLine("x \"\" y"), (Args{"x", "", "y"}));
    EXPECT_EQ(TokenizeCommandLine("   "), Args{});
    // The second argument caps how many tokens are kept.
    EXPECT_EQ(TokenizeCommandLine("a b c", 2), (Args{"a", "b"}));
    EXPECT_EQ(TokenizeCommandLine("\"open quote"), Args{"open quote"});
}

TEST(JoinArgumentsTest, QuotesOnlyWhatWouldSplitOrVanish) {
    // Only an empty argument or one holding a blank or tab is quoted. Those are the ones that
    // would vanish or split when the text is tokenized again.
    EXPECT_EQ(JoinArguments({"/IP", "1.2.3.4", "", "a b", "c\td"}), "/IP 1.2.3.4 \"\" \"a b\" \"c\td\"");
}

}  // namespace

TEST(ModuleLoaderCommandLine, SilentIsRefusedWithoutYesOrNoAfterIt) {
    struct Case {
        std::vector<std::string> tokens;
        std::string refusal;
    };
    // Yes and No are accepted in any case, while "1" or "Y" are refused with the value quoted. A
    // trailing /Silent is fine when an earlier one has a value. An empty value counts as no value
    // at all.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"/IP", "10.0.0.5"}, ""},
        {{"/Silent", "Yes"}, ""},
        {{"/SILENT", "no"}, ""},
        {{"/Silent", "Yes", "/Silent"}, ""},   // the last /Silent with a value after it counts
        {{"/Silent"}, "/Silent wants Yes or No after it."},
        {{"/DBI", "a.dbi", "/Silent"}, "/Silent wants Yes or No after it."},
        {{"/Silent", "1"}, "/Silent wants Yes or No after it, not \"1\"."},
        {{"-silent", "Y"}, "/Silent wants Yes or No after it, not \"Y\"."},
        {{"/Silent", ""}, "/Silent wants Yes or No after it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.tokens));
        EXPECT_EQ(moduleloader::CommandLineRefusal(c.tokens), c.refusal);
    }
}
