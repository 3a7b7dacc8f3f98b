#pragma once

// The WMI passwords of table computer (column _password) are stored encrypted: an
// authenticated secret box (XSalsa20-Poly1305) under a key of this installation, written as
// "enc1:" followed by the base64 text of the random nonce and the box. The key lives in the
// file conf/secret.key of the program folder (32 random bytes, mode 0600), made at the first
// encryption and never replaced: a key file that cannot be read is an error, not a reason to
// make a new key (that would lose every stored password).
//
// A stored value without the prefix is a password written before encryption came in and is
// read as clear text. Passwords are decrypted only where they are handed to a scan or shown
// masked in a dialog, and never logged.
//
// The functions may be called from any thread; the key is read once per key file and cached.

#include <QString>

namespace qm {

inline constexpr char StoredPasswordPrefix[] = "enc1:";
inline constexpr char SecretKeyFileName[] = "secret.key";
// The width of computer._password.
inline constexpr int StoredPasswordColumnWidth = 250;
// The longest password, in UTF-8 bytes, whose stored form fits that column.
int StoredPasswordMaxBytes();

// AppPath + "/conf/secret.key".
QString SecretKeyFilePath();

// The stored form of a password; an empty password stays empty. Makes the key file when it
// does not exist yet. Throws std::runtime_error (with a message that never holds the password)
// when the key cannot be read or made, or the password is longer than StoredPasswordMaxBytes.
QString EncryptStoredPassword(const QString &plain);

// The password of a stored value: a value without the prefix as it is; an encrypted value
// decrypted. A value that does not decrypt (damaged, made under another key, no key file)
// gives an empty text. Never throws.
QString DecryptStoredPassword(const QString &stored);

} // namespace qm
