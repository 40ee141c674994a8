// bench_cloud: load test of a running sovaliko-cloud (see scripts/cloud-dev start).
//   bench_cloud [--port 54321] [--db CONNINFO] [--key KEY] [--batches 50] [--rows 100000] [--devices 50]
// Reports: upsert rate through the service against the same statement sent straight to PostgreSQL,
// the cost of the first and of a deep page of changes, and latencies of concurrent devices.
#include "Crypto.h"
#include "PgConnection.h"
#include "PgTransaction.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace sovaliko::cloud;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Defaults for the run; each can be replaced by its command-line flag in `main`.
struct Options {
    int port = 54321;
    std::string db = "host=127.0.0.1 port=54329 dbname=sovaliko user=postgres";
    std::string key = "sovaliko-dev-key";
    int batches = 50;
    int rows = 100000;
    int devices = 50;
};

// Durations as fractional milliseconds, so sub-millisecond latencies are kept.
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The vector is taken by value so sorting leaves the caller's samples untouched. The index rounds
// p·(n−1) to the nearest rank: with 50 samples, p = 0.5 gives 24.5 + 0.5 = 25, and p = 0.99 gives
// 48.51 + 0.5 → 49, the largest.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Builds a random UUID string: 16 random bytes with the version 4 and RFC 4122 variant bits set.
// They are printed as 32 hex digits with dashes before bytes 4, 6, 8 and 10 (8-4-4-4-12).
std::string uuid() {
    std::string b = Crypto::randomBytes(16);
    b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[(static_cast<unsigned char>(b[i]) >> 4)];
        out += hex[static_cast<unsigned char>(b[i]) & 15];
    }
    return out;
}

// One simulated till: a single HTTP client to the local service plus the session it obtained.
// Every benchmark creates its own, and the device test creates one per thread.
class Device {
public:
    // Keep-alive reuses one TCP connection across calls, so the timings measure requests rather
    // than connection setup. Nagle's delay is turned off, and slow answers wait up to 60 seconds.
    Device(const Options& o) : options_(o), client_("127.0.0.1", o.port) {
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true);
        client_.set_read_timeout(60, 0);
    }
    // Before sign-in, the bearer token is the service key itself; after `signIn` it is the
    // session's access token. A Prefer header is added only when asked.
    httplib::Headers headers(const std::string& prefer = {}) const {
        httplib::Headers h{{"apikey", options_.key},
                           {"Authorization", "Bearer " + (access_.empty() ? options_.key : access_)},
                           {"x-app-platform", "windows"},
                           {"x-app-build", "462690"},
                           {"x-app-version", "1.0.0"}};
        if (!prefer.empty()) h.emplace("Prefer", prefer);
        return h;
    }
    // Returns the HTTP status, or -1 when no response arrived. An unparsable body is stored as
    // nlohmann's discarded value instead of throwing, because exceptions are turned off in the
    // parse call.
    int post(const std::string& path, const std::string& body, json* answer = nullptr,
             const std::string& prefer = {}) {
        auto r = client_.Post(path, headers(prefer), body, "application/json");
        if (!r) return -1;
        if (answer) *answer = json::parse(r->body, nullptr, false);
        return r->status;
    }
    int get(const std::string& path, json* answer = nullptr) {
        auto r = client_.Get(path, headers());
        if (!r) return -1;
        if (answer) *answer = json::parse(r->body, nullptr, false);
        return r->status;
    }
    // Two steps, and both must answer 200: sign in by login and PIN to get the workspace and a
    // refresh token, then trade that token for an access token. Any other status returns false and
    // leaves the session as it was.
    bool signIn(const std::string& login, const std::string& pin) {
        json answer;
        if (post("/functions/v1/login-by-code", json{{"login", login}, {"pin", pin}}.dump(), &answer) != 200)
            return false;
        workspace_ = answer["workspace"]["workspaceId"];
        json token;
        if (post("/auth/v1/token?grant_type=refresh_token",
                 json{{"refresh_token", answer["refreshToken"]}}.dump(), &token) != 200)
            return false;
        access_ = token["access_token"];
        return true;
    }
    const std::string& workspace() const { return workspace_; }

private:
    Options options_;
    httplib::Client client_;
    std::string access_;
    std::string workspace_;
};

// One JSON row per id, in the column shape of `order_items`. The same id also fills `order_id` and
// `product_id`, and only `quantity` varies between calls.
json orderItems(const std::string& workspace, const std::vector<std::string>& ids, int quantity) {
    json rows = json::array();
    for (const auto& id : ids)
        rows.push_back({{"id", id},
                        {"workspace_id", workspace},
                        {"deleted", false},
                        {"order_id", id},
                        {"product_id", id},
                        {"quantity", quantity},
                        {"unit_price_xof", 1500},
                        {"unit_cost_xof", 900},
                        {"pack_size", 1},
                        {"note", ""}});
    return rows;
}

// The shared counter and six random letters make each login unique within a run and across runs.
// Any status other than 200 aborts the whole benchmark through the exception caught in `main`.
std::string newWorkspace(const Options& o, Device& device, const std::string& stem) {
    static std::atomic<int> n{0};
    std::string login =
        "bench." + stem + Crypto::randomFrom("abcdefghjkmnpqrstuvwxyz", 6) + std::to_string(++n);
    json answer;
    int status = device.post(
        "/functions/v1/signup-start",
        json{{"login", login}, {"maquisName", "Banc " + login}, {"managerName", "Banc"}, {"pin", "2580"}}
            .dump(),
        &answer);
    if (status != 200) throw std::runtime_error("signup failed: " + answer.dump());
    (void)o;
    return login;
}

// Compares 200-row upserts through the service with the same statement sent over libpq. Each side
// has its own ids, so both first insert new rows and then update those same rows.
void upserts(const Options& o) {
    Device device(o);
    std::string login = newWorkspace(o, device, "up");
    if (!device.signIn(login, "2580")) throw std::runtime_error("sign-in failed");
    const std::string ws = device.workspace();
    std::vector<std::vector<std::string>> batches(static_cast<size_t>(o.batches));
    for (auto& b : batches)
        for (int i = 0; i < 200; ++i)
            b.push_back(uuid());

    // Bodies are serialized before the clock starts, so only the requests are timed. The rate is
    // rows per second: 50 batches × 200 rows done in 2 s give 5000.
    auto viaService = [&](int quantity) {
        std::vector<std::string> bodies;
        for (const auto& b : batches)
            bodies.push_back(orderItems(ws, b, quantity).dump());
        auto start = Clock::now();
        for (const auto& body : bodies)
            if (device.post("/rest/v1/order_items?on_conflict=id", body, nullptr,
                            "resolution=merge-duplicates") != 201)
                throw std::runtime_error("upsert refused");
        return 200.0 * o.batches / std::chrono::duration<double>(Clock::now() - start).count();
    };
    // The same INSERT … ON CONFLICT, 200 rows of bound values per statement, one transaction each.
    PgConnection db(o.db);
    // Placeholders are numbered row by row: row r, column c is $(r·10 + c + 1). Row 0 uses $1–$10,
    // row 1 starts at $11, and row 199 ends at $2000.
    std::string sql = "INSERT INTO order_items (id, workspace_id, deleted, order_id, product_id, quantity, "
                      "unit_price_xof, unit_cost_xof, pack_size, note) VALUES ";
    for (int r = 0; r < 200; ++r) {
        sql += r ? ", (" : "(";
        for (int c = 0; c < 10; ++c)
            sql += (c ? ", $" : "$") + std::to_string(r * 10 + c + 1);
        sql += ")";
    }
    // The update applies only when the existing row already belongs to the same workspace.
    sql +=
        " ON CONFLICT (id) DO UPDATE SET workspace_id = EXCLUDED.workspace_id, deleted = EXCLUDED.deleted, "
        "order_id = EXCLUDED.order_id, product_id = EXCLUDED.product_id, quantity = EXCLUDED.quantity, "
        "unit_price_xof = EXCLUDED.unit_price_xof, unit_cost_xof = EXCLUDED.unit_cost_xof, "
        "pack_size = EXCLUDED.pack_size, note = EXCLUDED.note WHERE order_items.workspace_id = "
        "EXCLUDED.workspace_id";
    std::vector<std::vector<std::string>> directBatches(static_cast<size_t>(o.batches));
    for (auto& b : directBatches)
        for (int i = 0; i < 200; ++i)
            b.push_back(uuid());
    auto direct = [&](int quantity) {
        auto start = Clock::now();
        // Parameters are pushed in the same row-major order as the placeholders, with the ten
        // values in column order. Each batch is its own transaction.
        for (const auto& b : directBatches) {
            PgParams params;
            for (const auto& id : b)
                for (const std::string& v :
                     {id, ws, std::string("false"), id, id, std::to_string(quantity), std::string("1500"),
                      std::string("900"), std::string("1"), std::string()})
                    params.push_back(v);
            PgTransaction tx(db);
            db.exec(sql, params);
            tx.commit();
        }
        return 200.0 * o.batches / std::chrono::duration<double>(Clock::now() - start).count();
    };
    // The second pair reuses the ids of the first with quantity 2, so it measures updates of
    // existing rows.
    double serviceNew = viaService(1), directNew = direct(1);
    double serviceUpd = viaService(2), directUpd = direct(2);
    std::printf("upsert 200-row batches x %d into order_items (rows/s):\n", o.batches);
    // The ratio is the service rate as a percentage of the direct rate.
    std::printf("  new rows:  service %8.0f   direct libpq %8.0f   ratio %3.0f %%\n", serviceNew, directNew,
                100 * serviceNew / directNew);
    std::printf("  updates:   service %8.0f   direct libpq %8.0f   ratio %3.0f %%\n", serviceUpd, directUpd,
                100 * serviceUpd / directUpd);
}

// Fills a fresh workspace with `rows` lines straight in the database, then pages through them over
// HTTP, 500 at a time, newest first, for three rounds.
void paging(const Options& o) {
    Device device(o);
    std::string login = newWorkspace(o, device, "page");
    if (!device.signIn(login, "2580")) throw std::runtime_error("sign-in failed");
    const std::string ws = device.workspace();
    {
        PgConnection db(o.db);
        // Rows spread over distinct instants, as changes from many pushes would be.
        db.exec("INSERT INTO order_items (id, workspace_id, order_id, product_id, quantity, unit_price_xof, "
                "pack_size, note) "
                "SELECT gen_random_uuid(), $1, gen_random_uuid(), gen_random_uuid(), g, 1000, 1, '' "
                "FROM generate_series(1, $2::int) g",
                {ws, std::to_string(o.rows)});
        db.exec("ANALYZE order_items");
    }
    // The `updated_at` lower bound and the ordering by `updated_at` then `id`, both descending,
    // are the same as in a sync pull of the device test.
    auto path = [&](long long offset) {
        return "/rest/v1/order_items?select=*&workspace_id=eq." + ws +
               "&updated_at=gte.2000-01-01T00%3A00%3A00.000Z&order=updated_at.desc,id.desc.nullslast&"
               "offset=" +
               std::to_string(offset) + "&limit=500";
    };
    std::vector<double> first, walked, deep;
    long long total = 0;
    for (int round = 0; round < 3; ++round) {
        total = 0;
        for (long long offset = 0;; offset += 500) {
            json page;
            auto start = Clock::now();
            if (device.get(path(offset), &page) != 200) throw std::runtime_error("page refused");
            double t = ms(Clock::now() - start);
            if (offset == 0)
                first.push_back(t);
            else
                walked.push_back(t);
            // `main` keeps `rows` a multiple of 500, so this offset is always reached. With 100
            // 000 rows it is 99 500, the last full page.
            if (offset == o.rows - 500) deep.push_back(t);
            total += static_cast<long long>(page.size());
            // A short page ends the walk. With 100 000 rows the pages at 0 … 99 500 are full, the
            // one at 100 000 is empty, and `total` ends at 100 000.
            if (page.size() < 500) break;
        }
    }
    // Without the memory (a new session asks straight for the deep page): the offset fallback.
    Device cold(o);
    cold.signIn(login, "2580");
    std::vector<double> coldDeep;
    for (int i = 0; i < 3; ++i) {
        Device fresh(o);
        fresh.signIn(login, "2580");
        auto start = Clock::now();
        fresh.get(path(o.rows - 500));
        coldDeep.push_back(ms(Clock::now() - start));
    }
    std::printf("paging %lld changed rows by 500 over HTTP (ms, includes JSON and transfer):\n", total);
    std::printf(
        "  first page median %.2f; page at offset %d (by key) median %.2f; all later pages median %.2f "
        "p99 %.2f\n",
        percentile(first, 0.5), o.rows - 500, percentile(deep, 0.5), percentile(walked, 0.5),
        percentile(walked, 0.99));
    std::printf("  same deep page without memory (offset scan) median %.2f\n", percentile(coldDeep, 0.5));
}

// Runs `devices` simulated tills at once, one thread each, and times their sign-in, the workspace
// status call and one sync round.
void devices(const Options& o) {
    // Setup (not timed): workspaces of five devices each.
    std::vector<std::string> logins;
    {
        Device setup(o);
        // Rounds up to one workspace per five devices: 50 devices give 10 logins and 7 devices
        // give 2.
        for (int i = 0; i < (o.devices + 4) / 5; ++i)
            logins.push_back(newWorkspace(o, setup, "dev"));
    }
    std::mutex mutex;
    std::vector<double> signIns, statuses, rounds;
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    auto start = Clock::now();
    for (int d = 0; d < o.devices; ++d) {
        // Device d signs into workspace d / 5, so devices 5–9 share the second login. A device
        // whose sign-in fails returns before recording, so its times are absent from the
        // percentiles.
        threads.emplace_back([&, d] {
            Device device(o);
            auto t0 = Clock::now();
            if (!device.signIn(logins[static_cast<size_t>(d / 5)], "2580")) {
                ++errors;
                return;
            }
            auto t1 = Clock::now();
            if (device.post("/functions/v1/workspace-status", "{}") != 200) ++errors;
            auto t2 = Clock::now();
            // A sync round: push a batch of 20 lines, then pull the changes of the nine tables.
            std::vector<std::string> ids;
            for (int i = 0; i < 20; ++i)
                ids.push_back(uuid());
            if (device.post("/rest/v1/order_items?on_conflict=id",
                            orderItems(device.workspace(), ids, 1).dump(), nullptr,
                            "resolution=merge-duplicates") != 201)
                ++errors;
            for (const char* table : {"categories", "products", "restaurant_tables", "orders", "order_items",
                                      "sale_payments", "expenses", "stock_movements", "audit_logs"}) {
                std::string p =
                    std::string("/rest/v1/") + table + "?select=*&workspace_id=eq." + device.workspace() +
                    "&updated_at=gte.2000-01-01T00%3A00%3A00.000Z&order=updated_at.desc,id.desc.nullslast"
                    "&offset=0&limit=500";
                if (device.get(p) != 200) ++errors;
            }
            auto t3 = Clock::now();
            // The three timing vectors are shared by all threads, so they are appended under the
            // mutex. The error count is atomic and needs no lock.
            std::lock_guard lock(mutex);
            signIns.push_back(ms(t1 - t0));
            statuses.push_back(ms(t2 - t1));
            rounds.push_back(ms(t3 - t2));
        });
    }
    for (auto& t : threads)
        t.join();
    // Wall time runs from the first thread's launch to the last join, so it includes thread
    // creation.
    double wall = ms(Clock::now() - start);
    std::printf(
        "%d concurrent devices (sign-in, workspace status, sync round of 1 push + 9 pulls), wall %.0f ms, "
        "errors %d:\n",
        o.devices, wall, errors.load());
    std::printf("  sign-in          median %7.2f ms  p99 %7.2f ms\n", percentile(signIns, 0.5),
                percentile(signIns, 0.99));
    std::printf("  workspace status median %7.2f ms  p99 %7.2f ms\n", percentile(statuses, 0.5),
                percentile(statuses, 0.99));
    std::printf("  sync round       median %7.2f ms  p99 %7.2f ms\n", percentile(rounds, 0.5),
                percentile(rounds, 0.99));
}

// Times 200 small calls on one kept-alive connection. The status is not checked, so only the round
// trip is measured.
void keepAlive(const Options& o) {
    Device device(o);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        device.post("/functions/v1/check-login", "{\"login\":\"personne.ici\"}");
        times.push_back(ms(Clock::now() - start));
    }
    std::printf("keep-alive small function call: median %.3f ms p99 %.3f ms\n", percentile(times, 0.5),
                percentile(times, 0.99));
}

} // namespace

// Flags are read as pairs. A trailing flag without a value and unknown flags are ignored.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--port")
            o.port = std::stoi(value);
        else if (flag == "--db")
            o.db = value;
        else if (flag == "--key")
            o.key = value;
        else if (flag == "--batches")
            o.batches = std::clamp(std::stoi(value), 1, 1000);
        else if (flag == "--rows")
            o.rows = std::clamp(std::stoi(value) / 500 * 500, 1000, 500000);
        else if (flag == "--devices")
            o.devices = std::clamp(std::stoi(value), 1, 200);
    }
    // The parts run in this order, and the first exception stops the rest and exits with status 1.
    try {
        keepAlive(o);
        upserts(o);
        paging(o);
        devices(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_cloud: %s\n", e.what());
        return 1;
    }
    return 0;
}
