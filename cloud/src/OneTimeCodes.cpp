/*
 * Issues and checks SMS codes for a (purpose, target) pair, storing only a digest of "salt:code"
 * in one_time_codes. issue counts recent codes, supersedes the live one and inserts the new one in
 * a single transaction under an advisory lock, commits, and only then sends the SMS. verify takes
 * the newest live row, counts the try in its own statement, compares digests in constant time, and
 * marks the row used only when the comparison matches.
 */
#include "OneTimeCodes.h"

#include "Crypto.h"
#include "FunctionError.h"
#include "PgTransaction.h"

namespace sovaliko::cloud {

void OneTimeCodes::issue(const std::string& purpose, const std::string& target, const std::string& phone) {
    const std::string code = Crypto::randomDigits(6);
    const std::string salt = Crypto::base64Url(Crypto::randomBytes(12), false);
    {
        // The block scope ends the transaction and lets db go before the SMS is sent, so the
        // gateway call holds no connection.
        auto db = pool_.acquire();
        PgTransaction tx(*db);
        // Serialises requests for one target so the hourly limit holds under parallel calls.
        db->exec("SELECT pg_advisory_xact_lock(hashtext($1))", {purpose + ":" + target});
        auto recent = db->exec("SELECT count(*) FROM one_time_codes WHERE purpose = $1 AND target = $2 "
                               "AND created_at > now() - interval '1 hour'",
                               {purpose, target});
        // The count includes superseded and used codes, so with MaxPerHour at 5 the sixth request
        // within an hour is refused.
        if (recent.integer(0, 0) >= MaxPerHour)
            throw FunctionError(429, "locked", "Trop de codes demandés : réessaie plus tard.");
        // Earlier unused codes are marked superseded, and verify skips superseded rows, so only
        // the newest code works.
        db->exec("UPDATE one_time_codes SET superseded = true WHERE purpose = $1 AND target = $2 AND used_at "
                 "IS NULL",
                 {purpose, target});
        // The digest covers "salt:code", the same form verify rebuilds from the stored salt.
        db->exec("INSERT INTO one_time_codes (purpose, target, code_salt, code_hash, expires_at) "
                 "VALUES ($1, $2, $3, $4, now() + make_interval(mins => $5))",
                 {purpose, target, salt, Crypto::sha256Hex(salt + ":" + code), std::to_string(ValidMinutes)});
        tx.commit();
    }
    sms_.send(phone, "Sovaliko : ton code est " + code + ". Il est valable " + std::to_string(ValidMinutes) +
                         " minutes.");
}

void OneTimeCodes::verify(const std::string& purpose, const std::string& target, const std::string& code) {
    auto db = pool_.acquire();
    auto current = db->exec("SELECT id, code_salt, code_hash, expires_at <= now() FROM one_time_codes "
                            "WHERE purpose = $1 AND target = $2 AND used_at IS NULL AND NOT superseded "
                            "ORDER BY created_at DESC LIMIT 1",
                            {purpose, target});
    // No live row and a live row past its expiry both give otp_expired, so the caller is told to
    // ask again.
    if (current.empty() || current.boolean(0, 3))
        throw FunctionError(400, "otp_expired", "Code expiré : demande un nouveau code.");
    const std::string id = current.text(0, 0);
    // The try is counted before the comparison, in its own statement, so parallel guesses share the limit.
    auto counted =
        db->exec("UPDATE one_time_codes SET tries = tries + 1 WHERE id = $1 AND tries < $2 RETURNING tries",
                 {id, std::to_string(MaxTries)});
    if (counted.empty()) throw FunctionError(429, "locked", "Trop d'essais : demande un nouveau code.");
    if (!Crypto::constantTimeEquals(Crypto::sha256Hex(current.text(0, 1) + ":" + code), current.text(0, 2)))
        throw FunctionError(400, "wrong_otp", "Code incorrect, vérifie le SMS.");
    // The used_at IS NULL guard lets only one of two parallel correct answers consume the code;
    // the other gets otp_expired.
    auto used = db->exec(
        "UPDATE one_time_codes SET used_at = now() WHERE id = $1 AND used_at IS NULL RETURNING id", {id});
    if (used.empty()) throw FunctionError(400, "otp_expired", "Code expiré : demande un nouveau code.");
}

} // namespace sovaliko::cloud
