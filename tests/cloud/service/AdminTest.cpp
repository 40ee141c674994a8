// Operator commands and the sign-in limit under parallel guesses.
#include "CloudService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace sovaliko::cloud::test;

TEST(Admin, MigrationsApplyOnceAndAWorkspaceCanBeMadeFromTheCommandLine) {
    auto& cloud = CloudService::instance();
    // The expected text says the schema is already current, so running migrate again applies
    // nothing.
    EXPECT_EQ(cloud.admin("migrate"), "schema up to date\n");
    const std::string login = uniqueLogin("admin");
    std::string created =
        cloud.admin("workspace-create --name 'Le Maquis du Coin' --manager 'Adjoua' --login " + login +
                    " --pin 9753 --phone '07 11 22 33 44'");
    ASSERT_EQ(created.rfind("workspace ", 0), 0u) << created;
    // The reply starts with "workspace " (10 characters), followed by the 36-character id.
    const std::string id = created.substr(10, 36);
    // The listing puts a tab right after each workspace id.
    EXPECT_NE(cloud.admin("workspaces").find(id + "\t"), std::string::npos);

    Api api;
    SignedIn s = signIn(api, login, "9753");
    auto status = api.call("workspace-status", json::object(), s.accessToken);
    EXPECT_EQ(status.body["workspaceId"], id);
    EXPECT_EQ(status.body["workspaceName"], "Le Maquis du Coin");
    // The typed phone "07 11 22 33 44" comes back as 225 plus its ten digits, with a leading "+".
    EXPECT_EQ(status.body["recoveryPhone"], "+2250711223344");

    // Reusing a login must exit with 1; a two-digit PIN exits with 2, the same code as an unknown
    // command.
    cloud.admin("workspace-create --name X --manager Y --login " + login + " --pin 1111", 1);
    cloud.admin("workspace-create --name X --manager Y --login " + uniqueLogin("b") + " --pin 12", 2);
    cloud.admin("no-such-command", 2);
}

TEST(Admin, ParallelWrongPinsCannotGetPastTheLimit) {
    Api setup;
    SignedIn s = newWorkspace(setup);
    std::atomic<int> badCredentials{0}, locked{0};
    std::vector<std::thread> threads;
    // Twelve threads each try a different wrong PIN, 9000 to 9011, at the same time.
    for (int i = 0; i < 12; ++i) {
        threads.emplace_back([&, i] {
            Api api;
            const std::string pin = std::to_string(9000 + i);
            auto reply = api.call("login-by-code", {{"login", s.login}, {"pin", pin}});
            if (reply.body["code"] == "bad_credentials") ++badCredentials;
            if (reply.body["code"] == "locked") ++locked;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(badCredentials + locked, 12);
    // At most four answers may be bad_credentials even when all the guesses race; every other
    // answer must be locked.
    EXPECT_LE(badCredentials.load(), 4);
    // Once the account is locked, even the right PIN is refused.
    EXPECT_EQ(setup.call("login-by-code", {{"login", s.login}, {"pin", s.pin}}).body["code"], "locked");
}
