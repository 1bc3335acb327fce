#pragma once
// A bare wx application in the test process, started without its main loop, and the test's loop.

#include "WxTestLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform {

class WxTestFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<WxTestLoop> loop;

private:
    bool m_started = false;
};

}  // namespace platform
