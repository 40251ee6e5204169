#pragma once
// The set-up the store tests share: a store of either kind in a place of the test's own (a
// SQLite file in a fresh folder, or a database on a PostgreSQL server of its own), opened,
// reopened, a second connection to it, and an account with some coins.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/store.h"
#include "tests/support/postgres_server.h"

namespace server::testing_support {

class StoreFixture {
public:
    ~StoreFixture() {
        store.reset();
        m_pg.reset();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

    // A fresh SQLite file; its path.
    std::string useSqlite(const std::string& prefix) {
        static std::atomic<int> counter{0};
        m_dir = std::filesystem::temp_directory_path() /
                (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_location = (m_dir / "s.db").string();
        return m_location;
    }
    // A fresh database on a PostgreSQL server of the test's own; false (with why) when
    // PostgreSQL cannot start here.
    bool usePostgres(std::string& why) {
        m_pg = std::make_unique<support::PostgresServer>();
        if (!m_pg->start()) {
            why = m_pg->error();
            return false;
        }
        if (!m_pg->createDatabase("reefshot")) {
            why = "cannot create the test database";
            return false;
        }
        m_location = m_pg->url("reefshot");
        return true;
    }

    // Another connection to the same store, as another process would have.
    std::unique_ptr<Store> open() {
        std::string error;
        auto s = Store::open(m_location, false, error);
        EXPECT_TRUE(s) << error;
        return s;
    }
    void reopen() {
        store.reset();
        store = open();
        ASSERT_TRUE(store);
    }
    int64_t account(const std::string& name, int64_t coins) {
        int64_t id = 0;
        EXPECT_TRUE(store->createAccount(name, "hash", 1, id));
        auto a = store->find(id);
        a->coins = coins;
        EXPECT_TRUE(store->save(*a));
        return id;
    }

    // The commits of `s` wait in `posted` until the test runs them, as they would behind a
    // turn of the event loop.
    void holdCommits(Store& s) {
        s.setScheduler([this](std::function<void()> commit) { posted.push_back(std::move(commit)); });
    }

    bool postgres() const { return m_pg != nullptr; }
    support::PostgresServer& pg() { return *m_pg; }
    const std::filesystem::path& dir() const { return m_dir; }
    const std::string& location() const { return m_location; }

    std::unique_ptr<Store> store;
    std::vector<std::function<void()>> posted;

private:
    std::unique_ptr<support::PostgresServer> m_pg;
    std::filesystem::path m_dir;
    std::string m_location;
};

}  // namespace server::testing_support
