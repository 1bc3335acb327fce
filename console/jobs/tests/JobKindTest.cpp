// Which job kind opens a file, and the code each kind is announced with.

#include "JobKind.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

struct KindCase {
    const char* path;
    JobKind expected;
};

class ChooseJobKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ChooseJobKindTest, ExtensionDecides)
{
    EXPECT_EQ(ChooseJobKind(GetParam().path), GetParam().expected) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChooseJobKindTest,
    ::testing::Values(KindCase{"JOB.PLT", JobKind::Hpgl},                 // lower-cased before the test
                      KindCase{"/jobs/a.hpl", JobKind::Hpgl},
                      KindCase{"a.Hpg", JobKind::Hpgl},
                      KindCase{"job.hpgl", JobKind::Unknown},             // HPGL takes exact extensions only
                      KindCase{"part.nc", JobKind::Unknown},
                      KindCase{"part.gm", JobKind::GMCode},
                      KindCase{"part.ngm", JobKind::GMCode},
                      KindCase{"part.GMC", JobKind::GMCode},
                      KindCase{"cut.ess", JobKind::Essi},
                      KindCase{"part.essi", JobKind::Essi},
                      KindCase{"C:\\gmjobs\\part", JobKind::GMCode},       // no '.': the whole path is tested
                      KindCase{"/home/gm.jobs/part.nc", JobKind::Unknown}, // only from the last '.'
                      KindCase{"plt", JobKind::Unknown},
                      KindCase{"", JobKind::Unknown}));

TEST(JobKindTest, AKindTheFileIsOpenInPassesToTheNextOrToTheUser)
{
    EXPECT_EQ(ChooseJobKind("JOB.PLT", [](JobKind kind) { return kind == JobKind::Hpgl; }), JobKind::Unknown);
    // ".essgm" suits both G&M code and ESSI: G&M code is asked first.
    EXPECT_EQ(ChooseJobKind("x.essgm"), JobKind::GMCode);
    EXPECT_EQ(ChooseJobKind("x.essgm", [](JobKind kind) { return kind == JobKind::GMCode; }), JobKind::Essi);
}

TEST(JobKindTest, TypeCodesAnnouncedToTheController)
{
    EXPECT_EQ(GetJobTypeCode(JobKind::Unknown), 0);
    EXPECT_EQ(GetJobTypeCode(JobKind::Hpgl), 2);
    EXPECT_EQ(GetJobTypeCode(JobKind::GMCode), 5);
    EXPECT_EQ(GetJobTypeCode(JobKind::Essi), 6);
}

}  // namespace
}  // namespace ZEL
