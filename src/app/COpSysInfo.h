#pragma once

#include <cstdint>
#include <string>

// The operating system's version, read once from a version record, and the
// questions the About window asks about it (which Windows family, one line).
namespace snapwell {

// The platform's version record (the 148-byte ANSI form).
struct OsVersionRecord {
    std::int32_t majorVersion = 0;
    std::int32_t minorVersion = 0;
    std::int32_t buildNumber = 0;  // the 95 family keeps major.minor in the upper 16 bits
    std::int32_t platformId = 0;   // 1 = Windows 95 family, 2 = Windows NT family
    char csdVersion[128] = {};     // service-pack text, zero-terminated or padded
};

class COpSysInfo {
public:
    explicit COpSysInfo(const OsVersionRecord& record);

    std::int32_t MajorVersion() const { return m_major; }
    std::int32_t MinorVersion() const { return m_minor; }
    std::int32_t BuildNumber() const;  // low 16 bits, signed
    std::int32_t PlatformID() const { return m_platformId; }
    bool IsWinNT() const { return m_isNT; }
    bool IsWin95() const { return m_is95; }
    bool IsWin98() const { return m_is98; }
    std::string Platform() const;
    std::string Version() const;
    std::string CSDVersion() const;

private:
    std::int32_t m_major;
    std::int32_t m_minor;
    std::int32_t m_build;
    std::int32_t m_platformId;
    std::string m_csd;
    bool m_isNT = false;
    bool m_is95 = false;
    bool m_is98 = false;
};

}  // namespace snapwell
