/*
 * Turns a failure raised by a cloud call into the ApiException the screens show, and says whether
 * the alert sound is due. classify rethrows the stored exception and the first matching catch
 * clause decides, so the order of the clauses matters: ApiException and std::logic_error must come
 * before the catch-all std::exception clause. ApiGuard::run calls it on every failure or time-out,
 * and an empty Outcome makes run rethrow the original exception unchanged.
 */
#include "cloud/ApiGuard.h"

#include "cloud/AuthError.h"
#include "cloud/FunctionError.h"
#include "cloud/NetworkError.h"
#include "cloud/TableError.h"

#include <QJsonObject>
#include <QSet>

#include <stdexcept>

namespace sovaliko::cloud {

namespace {

// Codes that mean the person typed something wrong: the till answers with its alert sound.
bool isUserErrorCode(const QString& code) {
    // Built once and matched exactly and case-sensitively. In this file only the server-function
    // branch consults it, so the AuthError and TableError branches choose their own buzz.
    static const QSet<QString> codes{
        QStringLiteral("bad_credentials"), QStringLiteral("wrong_pin"),
        QStringLiteral("wrong_otp"),       QStringLiteral("otp_expired"),
        QStringLiteral("otp_required"),    QStringLiteral("invalid_code"),
        QStringLiteral("invalid_pin"),     QStringLiteral("invalid_phone"),
        QStringLiteral("invalid_otp"),     QStringLiteral("invalid_name"),
        QStringLiteral("invalid_manager"), QStringLiteral("code_taken"),
        QStringLiteral("locked"),          QStringLiteral("unknown_code"),
        QStringLiteral("staff_not_found"), QStringLiteral("pin_ambiguous"),
        QStringLiteral("invalid_login"),   QStringLiteral("login_taken"),
        QStringLiteral("unknown_login"),
    };
    return codes.contains(code);
}

// The code "offline" is what makes ApiException::isOffline true; connectivity failures never buzz.
ApiGuard::Outcome offline(const QString& message) {
    return {ApiException(message, QStringLiteral("offline")), false};
}

} // namespace

ApiGuard::Outcome ApiGuard::classify(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FunctionError& e) {
        // A body that is not an object reads as an empty object, so both values come out
        // undefined. For example, status 403 with {"error":"","code":"wrong_pin"} gives "Erreur
        // serveur (403).", code wrong_pin, and buzz true.
        const QJsonObject body = e.body().toObject();
        const QJsonValue error = body.value(QStringLiteral("error"));
        const QJsonValue code = body.value(QStringLiteral("code"));
        // An empty text would show the person nothing at all: it counts as missing.
        const QString message =
            error.isString() && !error.toString().isEmpty()
                ? error.toString()
                : QStringLiteral("Erreur serveur (") + QString::number(e.status()) + QStringLiteral(").");
        // A missing or non-string code becomes "error", which is not in the user-error set, so
        // there is no buzz.
        const QString machine = code.isString() ? code.toString() : QStringLiteral("error");
        return {ApiException(message, machine), isUserErrorCode(machine)};
    } catch (const AuthError& e) {
        // Any 400 status or an invalid_credentials code becomes bad_credentials without the buzz,
        // even though that code is in the user-error set.
        if (e.status() == 400 || e.code() == u"invalid_credentials")
            return {ApiException(QStringLiteral("Numéro ou mot de passe incorrect."),
                                 QStringLiteral("bad_credentials")),
                    false};
        return {ApiException(e.message(), QStringLiteral("auth")), false};
    } catch (const TableError& e) {
        // Only code 23505 with a message naming staff_login becomes login_taken with the buzz;
        // every other table error keeps the service's message under code "db".
        if (e.code() == u"23505" && e.message().contains(u"staff_login"))
            return {ApiException(QStringLiteral("Cet identifiant est déjà pris : choisis-en un autre."),
                                 QStringLiteral("login_taken")),
                    true};
        return {ApiException(e.message(), QStringLiteral("db")), false};
    } catch (const NetworkError&) {
        return offline(QStringLiteral("Pas de connexion internet."));
    } catch (const GuardTimeout&) {
        return offline(QStringLiteral("Le serveur ne répond pas. Vérifie ta connexion internet."));
    } catch (const ApiException&) {
        // Already mapped, for example by an inner guard: it passes through unchanged instead of
        // having its text searched for offline hints below.
        return {};
    } catch (const std::logic_error&) {
        return {}; // a programming error: let it be seen as it is
    } catch (const std::exception& e) {
        // Last resort by message text: any other standard exception whose what() contains one of
        // the hints counts as offline; for example, "Connection refused" matches "Connection".
        const QString text = QString::fromUtf8(e.what());
        for (const char* hint : {"SocketException", "Failed host lookup", "Connection", "ClientException"}) {
            if (text.contains(QLatin1String(hint)))
                return offline(QStringLiteral("Pas de connexion internet."));
        }
        return {};
    } catch (...) {
        // Exceptions outside std::exception pass through unchanged.
        return {};
    }
}

} // namespace sovaliko::cloud
