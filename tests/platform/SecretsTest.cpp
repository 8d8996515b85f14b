#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Environment.h"
#include "platform/Secrets.h"

using namespace snapwell;

namespace {
struct PrivateData {
    QTemporaryDir tmp;
    QByteArray old = qgetenv("XDG_DATA_HOME");
    PrivateData() { qputenv("XDG_DATA_HOME", tmp.path().toUtf8()); }
    ~PrivateData() { qputenv("XDG_DATA_HOME", old); }
    QString KeyPath() const { return tmp.path() + "/snapwell/key"; }
};
}  // namespace

TEST(Secrets, ProtectsAndRestoresWithoutClearText)
{
    PrivateData data;
    const std::string password = "s3cret pass\"word";
    const std::string stored = ProtectPassword(password);
    EXPECT_TRUE(IsProtected(stored));
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_NE(ProtectPassword(password), stored);  // a fresh nonce each time
    EXPECT_EQ(UnprotectPassword(stored), password);
    struct stat st {};
    ASSERT_EQ(::stat(data.KeyPath().toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ProtectPassword(""), "");
}

TEST(Secrets, PlainOlderLinesAndForeignCiphertext)
{
    PrivateData data;
    EXPECT_EQ(UnprotectPassword("plainpw"), "plainpw");
    const std::string stored = ProtectPassword("pw");
    // Another account's key: the text no longer decrypts and gives nothing, never garbage.
    ASSERT_TRUE(QFile::remove(data.KeyPath()));
    EXPECT_EQ(UnprotectPassword(stored), "");
    EXPECT_EQ(UnprotectPassword("enc1:not base64!"), "");
    EXPECT_EQ(UnprotectPassword("enc1:"), "");
}

TEST(Secrets, RefusesAKeyOthersCanRead)
{
    PrivateData data;
    const std::string stored = ProtectPassword("pw");
    ::chmod(data.KeyPath().toUtf8().constData(), 0644);
    EXPECT_EQ(UnprotectPassword(stored), "");
    EXPECT_THROW(ProtectPassword("pw"), std::exception);
    // A link in place of the key is refused too.
    QFile::remove(data.KeyPath());
    QFile::link("/etc/hostname", data.KeyPath());
    EXPECT_EQ(UnprotectPassword(stored), "");
}
