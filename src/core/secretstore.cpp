#include "core/secretstore.h"

#include "core/paths.h"

#include <QByteArray>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

constexpr int kPrefixLength = sizeof(StoredPasswordPrefix) - 1;
constexpr int kBoxOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

std::mutex g_keyMutex;
QString g_keyPath;   // the key file whose key g_key holds; empty while none is cached
Key g_key{};

[[noreturn]] void Fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void InitSodium()
{
    if (sodium_init() < 0)
        Fail(QStringLiteral("The encryption library cannot be initialised"));
}

// Reads a key file; false when it does not exist. Throws when it exists but cannot be read
// or does not hold a key.
bool ReadKeyFile(const QString &path, Key &key)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot read the key file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.read(qint64(key.size()) + 1);
    if (bytes.size() != qsizetype(key.size()))
        Fail(QStringLiteral("The key file %1 does not hold a key").arg(path));
    std::memcpy(key.data(), bytes.constData(), key.size());
    return true;
}

// Makes a new key file without ever replacing one: the key is written to a private temporary
// file, which is then linked to the key file's name. When another process made the key file
// first, that one is read instead.
void CreateKeyFile(const QString &path, Key &key)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp." + QByteArray::number(qint64(::getpid()));
    Key fresh;
    randombytes_buf(fresh.data(), fresh.size());

    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        Fail(QStringLiteral("Cannot create the key file %1: %2").arg(path, SystemError(errno)));
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0
                   && ::write(fd, fresh.data(), fresh.size()) == ssize_t(fresh.size()) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::link(temporary.constData(), target.constData()) != 0) {
        written = false;
        error = errno;
    }
    ::unlink(temporary.constData());
    sodium_memzero(fresh.data(), fresh.size());

    if (!written && error != EEXIST)
        Fail(QStringLiteral("Cannot create the key file %1: %2").arg(path, SystemError(error)));
    if (!ReadKeyFile(path, key))
        Fail(QStringLiteral("Cannot create the key file %1").arg(path));
}

// The key of the current program folder (from the cache, or read, or when `create` is set
// made); false when there is none and `create` is not set.
bool LoadKey(bool create, Key &key)
{
    InitSodium();
    const QString path = SecretKeyFilePath();
    std::lock_guard<std::mutex> lock(g_keyMutex);
    if (g_keyPath != path) {
        Key loaded;
        if (!ReadKeyFile(path, loaded)) {
            if (!create)
                return false;
            CreateKeyFile(path, loaded);
        }
        g_key = loaded;
        g_keyPath = path;
        sodium_memzero(loaded.data(), loaded.size());
    }
    key = g_key;
    return true;
}

} // namespace

int StoredPasswordMaxBytes()
{
    // base64 writes 4 characters for every 3 bytes.
    return (StoredPasswordColumnWidth - kPrefixLength) / 4 * 3 - kBoxOverhead;
}

QString SecretKeyFilePath()
{
    return AppPath + QLatin1String(ConfFolder) + QLatin1String(SecretKeyFileName);
}

QString EncryptStoredPassword(const QString &plain)
{
    if (plain.isEmpty())
        return QString();
    QByteArray message = plain.toUtf8();
    if (message.size() > StoredPasswordMaxBytes()) {
        sodium_memzero(message.data(), std::size_t(message.size()));
        Fail(QStringLiteral("The password is too long to be stored (at most %1 bytes)").arg(StoredPasswordMaxBytes()));
    }

    Key key;
    LoadKey(true, key);
    QByteArray box(kBoxOverhead + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, key.data());
    sodium_memzero(key.data(), key.size());
    sodium_memzero(message.data(), std::size_t(message.size()));
    return QLatin1String(StoredPasswordPrefix) + QString::fromLatin1(box.toBase64());
}

QString DecryptStoredPassword(const QString &stored)
{
    if (!stored.startsWith(QLatin1String(StoredPasswordPrefix)))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefixLength).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kBoxOverhead)
        return QString();
    const QByteArray &box = decoded.decoded;

    Key key;
    try {
        if (!LoadKey(false, key))
            return QString();
    } catch (const std::exception &) {
        return QString();
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray message(box.size() - kBoxOverhead, Qt::Uninitialized);
    const int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce, key.data());
    sodium_memzero(key.data(), key.size());
    if (opened != 0)
        return QString();
    const QString plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), std::size_t(message.size()));
    return plain;
}

} // namespace qm
