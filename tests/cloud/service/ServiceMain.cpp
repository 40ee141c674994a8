// One cluster and one service for the whole program; every test makes its own workspaces.
#include "CloudService.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {
class CloudEnvironment : public ::testing::Environment {
public:
    void SetUp() override { sovaliko::cloud::test::CloudService::instance().start(); }
    void TearDown() override { sovaliko::cloud::test::CloudService::instance().stop(); }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new CloudEnvironment);
    try {
        return RUN_ALL_TESTS();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        sovaliko::cloud::test::CloudService::instance().stop();
        return 1;
    }
}
