/*
 * Checks password protection against a key file in a private data folder. Stored text differs on
 * each call and decrypts back to the password. Text that is not protected comes back as plain.
 * Damaged text, a missing key or another key give no password, each with its own outcome kind. A
 * key file that is empty, short, readable by others, owned by another user or a link is reported
 * with a fixed reason and replaced by a sound key the next time a password is protected. A key
 * that cannot be made leaves nothing stored and a message that names the key's path.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Environment.h"
#include "platform/Secrets.h"

using namespace snapwell;

namespace {

// Points XDG_DATA_HOME at a fresh temporary folder for one test and puts the old value back
// afterwards; the key lives in its snapwell subfolder.
struct PrivateData {
    QTemporaryDir tmp;
    // Read here, before the constructor body overwrites the variable.
    QByteArray old = qgetenv("XDG_DATA_HOME");
    PrivateData() { qputenv("XDG_DATA_HOME", tmp.path().toUtf8()); }
    ~PrivateData() { qputenv("XDG_DATA_HOME", old); }
    QString KeyPath() const { return tmp.path() + "/snapwell/key"; }
    std::string Key() const { return KeyPath().toStdString(); }
    QStringList FolderEntries() const
    {
        // Hidden entries are listed too, so dot-named temporary files would show up.
        return QDir(tmp.path() + "/snapwell").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A sound key is a plain file, mode 0600, exactly 32 bytes, owned by the effective user.
void ExpectSoundKey(const std::string& path)
{
    const struct stat st = StatOf(path);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

}  // namespace

TEST(Secrets, ProtectsAndRestoresWithoutClearText)
{
    PrivateData data;
    const std::string password = "s3cret pass\"word";
    const ProtectOutcome first = ProtectPassword(password);
    // An empty keyReplaced means no earlier key had to be replaced.
    EXPECT_EQ(first.keyReplaced, "");
    EXPECT_EQ(first.failure, "");
    EXPECT_TRUE(IsProtected(first.stored));
    EXPECT_EQ(first.stored.find("s3cret"), std::string::npos);
    EXPECT_NE(ProtectPassword(password).stored, first.stored);  // a fresh nonce each time
    const UnprotectOutcome back = UnprotectPassword(first.stored);
    EXPECT_EQ(back.kind, UnprotectOutcome::Decrypted);
    EXPECT_EQ(back.plain, password);
    ExpectSoundKey(data.Key());
    // The key was made through a temporary file that is gone again.
    EXPECT_EQ(data.FolderEntries(), QStringList{"key"});
    // An empty password is stored as empty text.
    EXPECT_EQ(ProtectPassword("").stored, "");
    EXPECT_EQ(KeyFileProblem(), "");
}

TEST(Secrets, PasswordsThatCannotBeReadBack)
{
    PrivateData data;
    // Text without the protected marking comes back unchanged, marked Plain.
    const UnprotectOutcome plain = UnprotectPassword("plainpw");
    EXPECT_EQ(plain.kind, UnprotectOutcome::Plain);
    EXPECT_EQ(plain.plain, "plainpw");

    const std::string stored = ProtectPassword("pw").stored;
    // These cover bad base64, an empty payload, a payload too short, and real stored text whose
    // tail is altered; each must be NotDecrypted with no plain text.
    const std::string damaged[] = {"enc1:not base64!", "enc1:", "enc1:QUJD", stored.substr(0, stored.size() - 4) + "AAAA"};
    for (const std::string& text : damaged) {
        const UnprotectOutcome r = UnprotectPassword(text);
        EXPECT_EQ(r.kind, UnprotectOutcome::NotDecrypted) << text;
        EXPECT_EQ(r.plain, "") << text;
    }

    // Another account's key (or a new one): nothing, never garbage.
    ASSERT_TRUE(QFile::remove(data.KeyPath()));
    // With the key gone the outcome is NoKey, kept apart from a failed decryption.
    EXPECT_EQ(UnprotectPassword(stored).kind, UnprotectOutcome::NoKey);
    // Makes a new key that differs from the one stored was made with, so decryption fails rather
    // than yielding garbage.
    ProtectPassword("makes a new key");
    const UnprotectOutcome foreign = UnprotectPassword(stored);
    EXPECT_EQ(foreign.kind, UnprotectOutcome::NotDecrypted);
    EXPECT_EQ(foreign.plain, "");
    EXPECT_NE(PasswordLostMessage(foreign, "FTP password", "Options").find(data.Key()), std::string::npos);
}

// A key file left empty by a crash, restored from a backup with mode 0644,
// planted by another account or as a link: refused by name and reason,
// then replaced by a sound key on the next protection.
TEST(Secrets, UnusableKeyIsReportedAndReplaced)
{
    // Each case spoils a freshly made key; reason is the exact text KeyFileProblem, the message
    // and keyReplaced must all carry.
    const struct {
        const char* what;
        std::function<void(const std::string& key)> damage;
        const char* reason;
    } cases[] = {
        {"empty", [](const std::string& k) { ::truncate(k.c_str(), 0); }, "it is empty"},
        {"mode 0644", [](const std::string& k) { ::chmod(k.c_str(), 0644); }, "other users can read or change it (mode 644)"},
        {"too short", [](const std::string& k) { ::truncate(k.c_str(), 31); }, "it holds 31 bytes instead of 32"},
        {"another owner", [](const std::string& k) { ASSERT_EQ(::chown(k.c_str(), 65534, 65534), 0); },
         "it belongs to another user"},
        {"a link", [](const std::string& k) {
             // The real key is kept behind the link with valid content, so only being a link makes
             // it unusable.
             const std::string real = k + ".real";
             ::rename(k.c_str(), real.c_str());
             ASSERT_EQ(::symlink(real.c_str(), k.c_str()), 0);
         }, "it is a link, not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh data folder per case, so no case sees another's key.
        PrivateData data;
        const std::string stored = ProtectPassword("pw").stored;
        // Damaged after protecting, so stored was made with the sound key.
        c.damage(data.Key());
        EXPECT_EQ(KeyFileProblem(), c.reason);
        const UnprotectOutcome lost = UnprotectPassword(stored);
        EXPECT_EQ(lost.kind, UnprotectOutcome::KeyUnusable);
        EXPECT_EQ(lost.plain, "");
        const std::string message = PasswordLostMessage(lost, "FTP password", "Options");
        EXPECT_NE(message.find(data.Key()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;

        const ProtectOutcome again = ProtectPassword("new pw");
        // The replaced key's reason is reported by the protection that replaced it.
        EXPECT_EQ(again.keyReplaced, c.reason);
        EXPECT_EQ(again.failure, "");
        ExpectSoundKey(data.Key());
        EXPECT_EQ(UnprotectPassword(again.stored).plain, "new pw");
        EXPECT_EQ(KeyFileProblem(), "");
        // No temporary key file from the replacement is left in the folder.
        EXPECT_FALSE(data.FolderEntries().join(' ').contains(".key-"));
    }
}

TEST(Secrets, NoKeyCanBeMade)
{
    PrivateData data;
    QFile blocker(data.tmp.path() + "/snapwell");
    // A file where the key's folder belongs, so no key can be created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // the key's folder is a file
    blocker.close();
    const ProtectOutcome r = ProtectPassword("pw");
    EXPECT_EQ(r.stored, "");
    EXPECT_NE(r.failure, "");
    EXPECT_NE(PasswordNotStoredMessage("FTP password", r.failure).find(data.Key()), std::string::npos);
}
