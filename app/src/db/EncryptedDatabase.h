#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace sovaliko::db {

class Connection;

// Opening of the encrypted file, run on the database worker: the probes with and without the
// key, the encryption of a file written before encryption existed, and the working connection.
class EncryptedDatabase {
public:
    // "PRAGMA key = '…';" with the passphrase as text (the engine derives the key from it).
    static QString keyPragma(const QString& passphrase);

    // True when the file can be read with this passphrase (nullopt: without any key). Opens and
    // closes its own short-lived connection; never creates the file.
    static bool probe(const QString& path, const std::optional<QString>& passphrase);

    // Encrypts a plain file: exports it into a new encrypted file beside it, checks that the copy
    // opens with the passphrase and holds the same rows, then swaps it in with one rename.
    // On any failure the original is left as it was and the error propagates.
    static void encryptPlainFile(const QString& path, const QString& passphrase);

    // Opens the working connection with the key (creating the file when absent); when it cannot
    // read an existing file, probes it without a key and encrypts it if it is plain, then opens
    // again. Sets WAL, synchronous FULL and temporary storage in memory. Throws a French
    // DatabaseError when the file cannot be read with the passphrase; the file is then untouched.
    static std::unique_ptr<Connection> openWorking(const QString& path, const QString& passphrase);
};

} // namespace sovaliko::db
