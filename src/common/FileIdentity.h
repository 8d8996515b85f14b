#pragma once

#include <cstdint>

// Which file a path named at one moment: device, inode, size and time. Two
// equal identities are the same file unchanged; a name that now leads to
// another file (replaced, rewritten) has another identity.
namespace snapwell {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;

    bool Known() const { return device != 0 || inode != 0; }
    bool operator==(const FileIdentity&) const = default;
    bool SameFile(const FileIdentity& o) const { return Known() && device == o.device && inode == o.inode; }
};

}  // namespace snapwell
