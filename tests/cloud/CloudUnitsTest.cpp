// Pure parts of the service: PIN hash and salts shared with the till, input rules, query parsing,
// page memory.
#include "Crypto.h"
#include "InputRules.h"
#include "PageMemory.h"
#include "RestError.h"
#include "RestQuery.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

using namespace sovaliko::cloud;

TEST(CloudCrypto, PinHashIsSha256OfSaltColonPin) {
    // printf 'sel:1234' | sha256sum
    EXPECT_EQ(Crypto::hashPin("1234", "sel"),
              "f650567557d88cc746165abadca21061bf6a31c34d2eea2442865fe6d8ca98e6");
    // "abc" is checked against the well-known SHA-256 test vector, so a fault in the hash itself
    // can be told apart from a fault in the salting.
    EXPECT_EQ(Crypto::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Swapping PIN and salt must change the hash, because the order inside the hashed text matters
    // to both the till and the service.
    EXPECT_NE(Crypto::hashPin("1234", "sel"), Crypto::hashPin("sel", "1234"));
}

TEST(CloudCrypto, SaltsAndTokensHaveTheirShapesAndDiffer) {
    // A salt is 22 URL-safe base64 characters plus "==", which is the shape of 16 bytes encoded
    // with padding.
    const std::regex salt("^[A-Za-z0-9_-]{22}==$");
    std::string a = Crypto::newPinSalt(), b = Crypto::newPinSalt();
    EXPECT_TRUE(std::regex_match(a, salt)) << a;
    EXPECT_NE(a, b);
    // 43 characters is the unpadded base64 length of 32 bytes.
    EXPECT_EQ(Crypto::newToken().size(), 43u);
    // In standard base64, the bytes 0xfb 0xff give "+/8="; the URL-safe alphabet turns + and /
    // into - and _, and with true the trailing "=" is kept.
    EXPECT_EQ(Crypto::base64Url("\xfb\xff", true), "-_8=");
    EXPECT_TRUE(std::regex_match(Crypto::randomDigits(6), std::regex("^[0-9]{6}$")));
}

TEST(CloudInput, PhonesNormaliseLikeTheTill) {
    struct Case {
        std::string typed;
        std::optional<std::string> normal;
    } cases[] = {{"07 08 09 10 11", "2250708091011"},   {"+225 07 08 09 10 11", "2250708091011"},
                 {"00225 0708091011", "2250708091011"}, {"1234567", std::nullopt},
                 {"1234567890123456", std::nullopt},    {"", std::nullopt}};
    // Ten local digits get the 225 prefix, and the +225 and 00225 forms reduce to the same 13
    // digits. Seven digits, sixteen digits and empty text are refused.
    for (const auto& c : cases)
        EXPECT_EQ(InputRules::normalizePhone(c.typed), c.normal) << c.typed;
    // The mask keeps "+225" and the last two digits and hides the eight digits in between.
    EXPECT_EQ(InputRules::maskPhone("2250708091011"), "+225••••••••11");
}

TEST(CloudInput, LoginsNormaliseAndFollowThePattern) {
    // Surrounding spaces are trimmed and the letters lowercased.
    EXPECT_EQ(InputRules::normalizeLogin("  Awa.Koffi "), "awa.koffi");
    // The valid cases set the bounds: at least 3 characters, at most 30 (26 letters plus 4
    // digits), with dots, underscores and hyphens allowed after the first character.
    for (const char* ok : {"awa", "a.b", "0_k-z", "abcdefghijklmnopqrstuvwxyz0123"})
        EXPECT_TRUE(InputRules::isValidLogin(ok)) << ok;
    // Each bad case breaks one rule: two characters, a leading dot, a space, 31 characters, a
    // punctuation mark, or a non-ASCII letter.
    for (const char* bad : {"ab", ".awa", "awa koffi", "abcdefghijklmnopqrstuvwxyz01234", "awa!", "éa"})
        EXPECT_FALSE(InputRules::isValidLogin(bad)) << bad;
}

TEST(CloudRestQuery, ParsesTheTillsChangeQuery) {
    const auto* table = TableCatalog::find("order_items");
    // The query mixes percent escapes (%3A for ":", %28 %29 %2C %22 for parentheses, comma and
    // quote) with a "+" that must stay a plus rather than become a space.
    auto params =
        RestQuery::parseQueryString("select=*&workspace_id=eq.W&updated_at=gte.2026-12-01T00%3A00%3A00.000Z&"
                                    "order=updated_at.desc,id.desc.nullslast"
                                    "&offset=500&limit=500&id=in.%28a%2C%22b%2Cc%22%29&note=eq.a+b");
    auto query = RestQuery::parse(*table, params);
    // There are four filters (workspace_id, updated_at, id, note), because select, order, offset
    // and limit are not filters.
    ASSERT_EQ(query.filters.size(), 4u);
    EXPECT_EQ(query.filters[1].values[0], "2026-12-01T00:00:00.000Z");
    // Inside in.(...), a double-quoted item may hold a comma, so "b,c" stays one value.
    EXPECT_EQ(query.filters[2].values, (std::vector<std::string>{"a", "b,c"}));
    EXPECT_EQ(query.filters[3].values[0], "a+b");
    EXPECT_TRUE(query.orderedByChange());
    EXPECT_EQ(query.offset, 500);
    EXPECT_EQ(query.limit, 500);
    // select=* expands to every column of the table.
    EXPECT_EQ(query.select.size(), table->columns.size());

    query.offset = 0;
    auto other = RestQuery::parse(*table, RestQuery::parseQueryString("order=updated_at.desc,id.asc"));
    // Descending time followed by ascending id is not the change order.
    EXPECT_FALSE(other.orderedByChange());
}

TEST(CloudRestQuery, RefusesWhatItDoesNotKnow) {
    const auto* staff = TableCatalog::find("staff");
    // Each query breaks one rule: an unknown operator, a filter without an operator, a limit of
    // 5000, a non-numeric offset, an on_conflict parameter, a filter on pin_hash, a select of
    // pin_salt, an unknown order direction, an in list without parentheses, or an unclosed quote.
    for (const char* q : {"name=like.a", "name=a", "limit=5000", "offset=x", "on_conflict=login",
                          "pin_hash=eq.x", "select=pin_salt", "order=name.up", "id=in.a,b", "id=in.(\"a)"}) {
        EXPECT_THROW(RestQuery::parse(*staff, RestQuery::parseQueryString(q)), RestError) << q;
    }
}

TEST(CloudPageMemory, RemembersPerQueryAndOffsetAndForgetsTheOldest) {
    PageMemory memory(2);
    memory.remember("q1", 500, {"t1", "i1"});
    memory.remember("q2", 500, {"t2", "i2"});
    // These finds touch q1, so q2 becomes the least recently used entry even though q1 was
    // remembered first.
    ASSERT_TRUE(memory.find("q1", 500));
    EXPECT_EQ(memory.find("q1", 500)->id, "i1");
    // The offset is part of the key, and q1 was never remembered at 1000.
    EXPECT_FALSE(memory.find("q1", 1000));
    memory.remember("q3", 500, {"t3", "i3"}); // q2 is the least recently used
    EXPECT_FALSE(memory.find("q2", 500));
    EXPECT_TRUE(memory.find("q3", 500));
    EXPECT_EQ(memory.size(), 2u);
    // A position read from an older snapshot never replaces a newer one (it would skip rows); the
    // text order of PostgreSQL's timestamps is their time order.
    PageMemory newest(10);
    newest.remember("q", 500, {"2026-12-15 04:15:26.73813+00", "b"});
    newest.remember("q", 500, {"2026-12-15 04:15:26.738136+00", "a"});
    newest.remember("q", 500, {"2026-12-15 04:15:26+00", "z"});
    // As text, ".738136" sorts after ".73813" (one more digit), and "26+00" sorts before both
    // because "+" comes before ".". The newest entry is therefore "a".
    EXPECT_EQ(newest.find("q", 500)->id, "a");
    // Oldest first: the earliest position is kept.
    newest.remember("asc", 500, {"2026-12-15 04:15:27+00", "a"}, false);
    newest.remember("asc", 500, {"2026-12-15 04:15:26.5+00", "b"}, false);
    // With false the order is ascending, so 26.5 s, being earlier than 27 s, replaces the stored
    // position and "b" is kept.
    EXPECT_EQ(newest.find("asc", 500)->id, "b");
    // A zero lifetime makes an entry stale as soon as any time has passed, and the 2 ms sleep
    // makes sure some has.
    PageMemory expired(10, std::chrono::seconds(0));
    expired.remember("q", 1, {"t", "i"});
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(expired.find("q", 1));
}
