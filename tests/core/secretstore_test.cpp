// The stored form of WMI passwords: encrypted under the key file of the program folder, made
// once with owner-only access and never replaced; legacy clear text read as it stands; a value
// that does not decrypt never turns into a password.

#include "core/secretstore.h"
#include "support/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qm;
using qmtest::FileMode;
using qmtest::TempProgramFolder;

namespace {

class SecretStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { folder.prepare(); }

    static QByteArray readKey()
    {
        QFile file(SecretKeyFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeKey(const QByteArray &bytes)
    {
        QFile file(SecretKeyFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TempProgramFolder folder;
};

} // namespace

TEST_F(SecretStoreTest, PasswordsRoundTripThroughTheirStoredForm)
{
    EXPECT_FALSE(QFile::exists(SecretKeyFilePath()));
    const QString passwords[] = {
        QStringLiteral("secret"),
        QStringLiteral("p\"a'ss\\w%o_rd\\"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("Pässwört 🔑"),
        QString(StoredPasswordMaxBytes(), QLatin1Char('x')),
    };
    for (const QString &password : passwords) {
        SCOPED_TRACE(password.toStdString());
        const QString stored = EncryptStoredPassword(password);
        EXPECT_TRUE(stored.startsWith(QLatin1String(StoredPasswordPrefix)));
        EXPECT_FALSE(stored.contains(password));
        EXPECT_LE(stored.size(), StoredPasswordColumnWidth);
        EXPECT_NE(EncryptStoredPassword(password), stored);   // a fresh nonce every time
        EXPECT_EQ(DecryptStoredPassword(stored), password);
    }
    EXPECT_EQ(EncryptStoredPassword(QString()), QString());
    EXPECT_EQ(DecryptStoredPassword(QString()), QString());

    // The key file was made at the first use: 32 bytes that only the owner can read.
    EXPECT_EQ(SecretKeyFilePath(), folder.sub(QStringLiteral("conf/secret.key")));
    EXPECT_EQ(readKey().size(), 32);
    EXPECT_EQ(FileMode(SecretKeyFilePath()), 0600);
}

TEST_F(SecretStoreTest, APasswordLongerThanTheColumnHoldsIsRefusedWithoutShowingIt)
{
    EXPECT_EQ(EncryptStoredPassword(QString(StoredPasswordMaxBytes(), QLatin1Char('x'))).size(),
              StoredPasswordColumnWidth - 1);   // one byte more would take four more characters
    const QString tooLong = QString(StoredPasswordMaxBytes() - 1, QLatin1Char('y')) + QStringLiteral("é");
    try {
        EncryptStoredPassword(tooLong);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("yyyy")));
    }
}

TEST_F(SecretStoreTest, LegacyAndUndecryptableValues)
{
    const QString stored = EncryptStoredPassword(QStringLiteral("secret"));
    QString tampered = stored;
    tampered[10] = tampered[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    const struct
    {
        QString stored;
        QString password;
    } cases[] = {
        {QStringLiteral("plain old"), QStringLiteral("plain old")},
        {QStringLiteral("ENC1:abcd"), QStringLiteral("ENC1:abcd")},
        {QStringLiteral("enc1"), QStringLiteral("enc1")},
        {QStringLiteral("enc1:"), QString()},
        {QStringLiteral("enc1:not base64!"), QString()},
        {QStringLiteral("enc1:AAAA"), QString()},
        {tampered, QString()},
        {stored.left(stored.size() - 4), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecryptStoredPassword(c.stored), c.password) << c.stored.toStdString();

    // Under another installation's key, or with no key at all, nothing decrypts, and reading
    // makes no key file.
    TempProgramFolder other;
    other.prepare();
    EXPECT_EQ(DecryptStoredPassword(stored), QString());
    EXPECT_FALSE(QFile::exists(SecretKeyFilePath()));
    EncryptStoredPassword(QStringLiteral("other"));
    EXPECT_EQ(DecryptStoredPassword(stored), QString());
}

TEST_F(SecretStoreTest, AnExistingKeyFileIsUsedAndNeverReplaced)
{
    const QByteArray key(32, '\x5a');
    writeKey(key);
    const QString stored = EncryptStoredPassword(QStringLiteral("secret"));
    EXPECT_EQ(readKey(), key);

    // Another program folder with the same key file reads the value.
    TempProgramFolder copy;
    copy.prepare();
    writeKey(key);
    EXPECT_EQ(DecryptStoredPassword(stored), QStringLiteral("secret"));

    // A key file that holds no key is an error, and stays as it is.
    TempProgramFolder damaged;
    damaged.prepare();
    writeKey(QByteArray(31, '\x01'));
    EXPECT_THROW(EncryptStoredPassword(QStringLiteral("secret")), std::runtime_error);
    EXPECT_EQ(DecryptStoredPassword(stored), QString());
    EXPECT_EQ(readKey(), QByteArray(31, '\x01'));

    // Without a conf folder no key can be made.
    TempProgramFolder bare;
    EXPECT_THROW(EncryptStoredPassword(QStringLiteral("secret")), std::runtime_error);
}
