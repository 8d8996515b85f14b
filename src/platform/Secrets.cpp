/*
 * Protects stored passwords with libsodium's secretbox under a per-user key file, and words the
 * messages shown when that fails. ReadKey opens and checks the key file. MakeKey writes a new key
 * to a temporary file and links or renames it into place. Box seals a password into the "enc1:"
 * text form. ProtectPassword reads the key, replaces a missing or refused one through MakeKey,
 * then seals. UnprotectPassword decodes and opens the box and sorts each failure into a kind that
 * PasswordLostMessage turns into words. Key buffers sit on the stack of each public call and are
 * wiped with sodium_memzero once the key has been used.
 */
#include "platform/Secrets.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <sodium.h>

#include <QByteArray>

#include "platform/Environment.h"

namespace snapwell {

namespace {

// The marker that IsProtected tests for and UnprotectPassword strips; stored text without it
// counts as an older plain password.
constexpr char kPrefix[] = "enc1:";
constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;

// Everything before the last slash; KeyFilePath always ends in "/key", so there is a slash to
// find.
std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

void MakeParents(const std::string& dir)
{
    // Starts at 1 so that a leading slash never gives an empty name. Each prefix that ends at a
    // slash, and then the whole path, is made with mode 0700. mkdir's result is not checked: an
    // existing folder is the usual case, and a folder that could not be made shows up when
    // mkostemp fails.
    for (std::size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/')
            ::mkdir(dir.substr(0, i).c_str(), 0700);
}

// Moves all n bytes by `call` (::read or ::write), going on after a signal
// and after a short transfer; false on an error or an early end of file.
template <class Call, class Byte>
bool TransferAll(Call call, int fd, Byte* buf, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = call(fd, buf + done, n - done);
        if (r < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too: for ::read it means end of file before all n bytes arrived.
        if (r <= 0)
            return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool ReadAll(int fd, unsigned char* buf, std::size_t n) { return TransferAll(::read, fd, buf, n); }

bool WriteAll(int fd, const unsigned char* buf, std::size_t n) { return TransferAll(::write, fd, buf, n); }

struct KeyRead {
    bool present = false;  // false: no key file at all
    std::string problem;   // present but refused
};

// Reads the key without following a link; refuses anything that another
// account could have read or planted, and anything of the wrong size.
KeyRead ReadKey(unsigned char key[kKeyBytes])
{
    const std::string path = KeyFilePath();
    // O_NONBLOCK keeps a named pipe planted under the name from stalling the open; such a pipe is
    // then refused as not a plain file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Having no file at all is not a problem: present stays false, and the callers either make
        // a key or report NoKey.
        if (errno == ENOENT)
            return {};
        if (errno == ELOOP)
            return {true, "it is a link, not a plain file"};
        return {true, std::string("it cannot be opened (") + std::strerror(errno) + ")"};
    }
    struct stat st {};
    std::string problem;
    if (::fstat(fd, &st) != 0)
        problem = std::string("it cannot be examined (") + std::strerror(errno) + ")";
    else if (!S_ISREG(st.st_mode))
        problem = "it is not a plain file";
    else if (st.st_uid != ::geteuid())
        problem = "it belongs to another user";
    else if ((st.st_mode & 077) != 0) {
        char mode[8];
        // Any group or other permission bit refuses the key; for example, mode 0644 is printed as
        // "644".
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
        problem = std::string("other users can read or change it (mode ") + mode + ")";
    } else if (st.st_size == 0)
        problem = "it is empty";
    else if (static_cast<std::size_t>(st.st_size) != kKeyBytes)
        problem = "it holds " + std::to_string(st.st_size) + " bytes instead of " + std::to_string(kKeyBytes);
    else if (!ReadAll(fd, key, kKeyBytes))
        problem = "it cannot be read";
    ::close(fd);
    // The descriptor is closed on every path after a successful open; an empty problem means all
    // kKeyBytes bytes were read into key.
    return {true, problem};
}

// A new key, complete on disk before it appears under its name: written
// to a private temporary file, synced, then linked into place (or renamed
// over a refused key). Returns the failure in plain words, empty on success.
std::string MakeKey(unsigned char key[kKeyBytes], bool replace)
{
    const std::string path = KeyFilePath();
    const std::string dir = Folder(path);
    MakeParents(dir);
    std::string tmp = dir + "/.key-XXXXXX";
    // mkostemp replaces the XXXXXX in place, so tmp then names the file to link or unlink.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0)
        return std::strerror(errno);
    crypto_secretbox_keygen(key);
    const bool written = WriteAll(fd, key, kKeyBytes) && ::fsync(fd) == 0;
    // Saved before close, which may change errno.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tmp.c_str());
        return std::strerror(writeErrno);
    }
    std::string failure;
    // replace is true only when a refused key file exists, and rename overwrites it in one step.
    // link refuses an existing name, so a key made in the meantime by another instance is never
    // overwritten.
    if (replace) {
        if (::rename(tmp.c_str(), path.c_str()) != 0) {
            failure = std::strerror(errno);
            ::unlink(tmp.c_str());
        }
    } else {
        if (::link(tmp.c_str(), path.c_str()) != 0)
            failure = errno == EEXIST ? "exists" : std::strerror(errno);
        ::unlink(tmp.c_str());
        if (failure == "exists") {
            // Another instance made one a moment ago: use it when it is sound.
            const KeyRead other = ReadKey(key);
            failure = other.present && other.problem.empty() ? "" : "a key file appeared that cannot be used";
        }
    }
    if (failure.empty()) {
        // Syncing the folder makes the new name durable as well as the key's bytes; a failure here
        // is not reported.
        const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return failure;
}

std::string Box(const std::string& plain, const unsigned char key[kKeyBytes])
{
    // Layout: the nonce, then the MAC and ciphertext that crypto_secretbox_easy writes. A 3-byte
    // password gives 24 + 16 + 3 = 43 bytes, which is 60 Base64 characters, or 65 with the prefix.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    // A new random nonce for each call, so saving the same password twice gives different stored
    // texts.
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), box.data(), key);
    const QByteArray b64 =
        QByteArray(reinterpret_cast<const char*>(box.data()), static_cast<qsizetype>(box.size())).toBase64();
    return kPrefix + b64.toStdString();
}

}  // namespace

std::string KeyFilePath()
{
    return DataDirectoryHost().toStdString() + "/key";
}

std::string KeyFileProblem()
{
    unsigned char key[kKeyBytes];
    const KeyRead r = ReadKey(key);
    sodium_memzero(key, sizeof key);
    return r.problem;
}

bool IsProtected(const std::string& stored)
{
    return stored.rfind(kPrefix, 0) == 0;
}

ProtectOutcome ProtectPassword(const std::string& plain)
{
    ProtectOutcome out;
    // An empty password is stored as empty text, and no key is read or made.
    if (plain.empty())
        return out;
    // sodium_init must succeed before keygen and randombytes are used; calling it again on later
    // saves does no harm.
    if (sodium_init() < 0) {
        out.failure = "the encryption library cannot start";
        return out;
    }
    unsigned char key[kKeyBytes];
    const KeyRead r = ReadKey(key);
    if (!r.present || !r.problem.empty()) {
        // A missing key is linked into place and a refused one is renamed over. If this fails,
        // nothing is stored and the caller gets the reason.
        const std::string failure = MakeKey(key, r.present);
        if (!failure.empty()) {
            sodium_memzero(key, sizeof key);
            out.failure = failure;
            return out;
        }
        // This is empty when there was no key file before, so a first key is not reported as a
        // replacement.
        out.keyReplaced = r.problem;
    }
    out.stored = Box(plain, key);
    sodium_memzero(key, sizeof key);
    return out;
}

UnprotectOutcome UnprotectPassword(const std::string& stored)
{
    UnprotectOutcome out;
    // Text without the prefix, including empty text, is passed through unchanged as Plain.
    if (!IsProtected(stored)) {
        out.plain = stored;
        return out;
    }
    out.kind = UnprotectOutcome::NotDecrypted;
    if (sodium_init() < 0)
        return out;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(stored.substr(std::strlen(kPrefix))),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Damaged Base64, or a text shorter than nonce plus MAC, gives NotDecrypted before the key
    // file is even looked at. The length check also keeps cipherLen minus the MAC below from
    // wrapping; for example, 43 decoded bytes give cipherLen 19 and a 3-byte password.
    if (!decoded || static_cast<std::size_t>((*decoded).size()) < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return out;
    unsigned char key[kKeyBytes];
    const KeyRead r = ReadKey(key);
    if (!r.present) {
        out.kind = UnprotectOutcome::NoKey;
        return out;
    }
    if (!r.problem.empty()) {
        out.kind = UnprotectOutcome::KeyUnusable;
        out.why = r.problem;
        return out;
    }
    const QByteArray& box = *decoded;
    const auto* bytes = reinterpret_cast<const unsigned char*>(box.constData());
    const std::size_t cipherLen = static_cast<std::size_t>(box.size()) - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    const int opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                                  bytes + crypto_secretbox_NONCEBYTES, cipherLen, bytes, key);
    sodium_memzero(key, sizeof key);
    // A wrong key and altered bytes both fail the MAC check, so both are reported as NotDecrypted.
    if (opened != 0)
        return out;
    out.kind = UnprotectOutcome::Decrypted;
    out.plain = std::move(plain);
    return out;
}

std::string PasswordLostMessage(const UnprotectOutcome& outcome, const std::string& what, const std::string& where)
{
    const std::string head = "Your stored " + what + " cannot be read back: ";
    const std::string ask = "Please type the " + what + " again in the " + where + " and save.";
    const std::string key = " (" + KeyFilePath() + ")";
    switch (outcome.kind) {
    case UnprotectOutcome::NoKey:
        return head + "the key file that protects it" + key + " is missing.\r\n" + ask;
    case UnprotectOutcome::KeyUnusable:
        return head + "the key file that protects it" + key + " cannot be used, because " + outcome.why +
               ".\r\nA new key will be made when you save. " + ask;
    case UnprotectOutcome::NotDecrypted:
        return head + "it was protected with another key than the key file" + key +
               " holds, or it is damaged.\r\n" + ask;
    case UnprotectOutcome::Plain:
    case UnprotectOutcome::Decrypted:
        break;
    }
    // Plain and Decrypted lost nothing, so there is no message.
    return {};
}

std::string KeyReplacedMessage(const std::string& why)
{
    return "The key file that protects your passwords (" + KeyFilePath() + ") could not be used, because " + why +
           ".\r\nA new key has been made, and the password you saved is protected with it.";
}

std::string PasswordNotStoredMessage(const std::string& what, const std::string& failure)
{
    return "Your " + what + " was not stored: the key file that would protect it (" + KeyFilePath() +
           ") cannot be made (" + failure + ").\r\nThe other settings are saved; the " + what +
           " is stored empty.";
}

}  // namespace snapwell
