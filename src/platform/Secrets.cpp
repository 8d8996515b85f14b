#include "platform/Secrets.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <sodium.h>

#include <QByteArray>

#include "common/Error.h"
#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "platform/Environment.h"

namespace snapwell {

namespace {

constexpr char kPrefix[] = "enc1:";

std::string KeyPath()
{
    return DataDirectoryHost().toStdString() + "/key";
}

void MakeParents(const std::string& dir)
{
    std::string acc;
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            acc = dir.substr(0, i);
            ::mkdir(acc.c_str(), 0700);
        }
    }
}

// Reads the key; with `create`, makes a new one when there is none.
// Refuses a key that is a link, not ours, or readable by others.
bool LoadKey(unsigned char key[crypto_secretbox_KEYBYTES], bool create)
{
    const std::string path = KeyPath();
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        MakeParents(path.substr(0, path.rfind('/')));
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        crypto_secretbox_keygen(key);
        const bool ok = ::write(fd, key, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES) &&
                        ::fsync(fd) == 0;
        ::close(fd);
        if (!ok)
            ::unlink(path.c_str());
        return ok;
    }
    if (fd < 0)
        return false;
    struct stat st {};
    const bool safe = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      (st.st_mode & 077) == 0 && st.st_size == crypto_secretbox_KEYBYTES;
    const bool ok = safe && ::read(fd, key, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES);
    ::close(fd);
    return ok;
}

}  // namespace

bool IsProtected(const std::string& stored)
{
    return stored.rfind(kPrefix, 0) == 0;
}

std::string ProtectPassword(const std::string& plain)
{
    if (plain.empty())
        return {};
    if (sodium_init() < 0)
        throw ErrorException(err::kDeviceIo, "libsodium unavailable");
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key, true))
        throw ErrorException(err::kPermissionDenied, "password key unavailable");
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), box.data(), key);
    sodium_memzero(key, sizeof key);
    const QByteArray b64 = QByteArray(reinterpret_cast<const char*>(box.data()), static_cast<qsizetype>(box.size())).toBase64();
    return kPrefix + b64.toStdString();
}

std::string UnprotectPassword(const std::string& stored)
{
    if (!IsProtected(stored))
        return stored;
    if (sodium_init() < 0)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(stored.substr(std::strlen(kPrefix))),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QByteArray& box = *decoded;
    if (static_cast<std::size_t>(box.size()) < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return {};
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key, false))
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(box.constData());
    const std::size_t cipherLen = static_cast<std::size_t>(box.size()) - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    const int r = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                             bytes + crypto_secretbox_NONCEBYTES, cipherLen, bytes, key);
    sodium_memzero(key, sizeof key);
    if (r != 0)
        return {};
    return plain;
}

}  // namespace snapwell
