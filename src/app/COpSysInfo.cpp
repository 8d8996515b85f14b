/*
 * Builds a COpSysInfo from a platform version record. It copies the version numbers, cuts the
 * service-pack text at its first zero byte, and sets one Windows family flag from the platform id.
 * Version joins Platform, major.minor and the signed low 16 bits of the build number into one
 * line. CSDVersion returns the service-pack text with its outer spaces trimmed.
 */
#include "app/COpSysInfo.h"

#include <cstring>

namespace snapwell {

COpSysInfo::COpSysInfo(const OsVersionRecord& record)
    : m_major(record.majorVersion),
      m_minor(record.minorVersion),
      m_build(record.buildNumber),
      m_platformId(record.platformId)
{
    // Cut at the first zero; a text without one is kept whole.
    const void* zero = std::memchr(record.csdVersion, 0, sizeof record.csdVersion);
    const std::size_t len = zero ? static_cast<const char*>(zero) - record.csdVersion : sizeof record.csdVersion;
    m_csd.assign(record.csdVersion, len);
    if (m_platformId == 1) {
        // In the 95 family a minor version below 10 means 95 and any other means 98, so 4.0 gives
        // 95 and 4.10 gives 98. A platform id other than 1 or 2 leaves all three flags false, and
        // Platform then says "Windows NT".
        m_is95 = m_minor < 10;
        m_is98 = !m_is95;
    } else if (m_platformId == 2) {
        m_isNT = true;
    }
}

std::int32_t COpSysInfo::BuildNumber() const
{
    // Only the low half is kept, read as signed: 0x040A0457 gives 0x0457 = 1111, while a low half
    // of 0x8000 or more comes out negative.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m_build) & 0xFFFFu));
}

std::string COpSysInfo::Platform() const
{
    if (m_is95)
        return "Windows 95";
    if (m_is98)
        return "Windows 98";
    return "Windows NT";
}

std::string COpSysInfo::Version() const
{
    return Platform() + " v" + std::to_string(m_major) + "." + std::to_string(m_minor) + ", Build " +
           std::to_string(BuildNumber());
}

std::string COpSysInfo::CSDVersion() const
{
    const std::size_t first = m_csd.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // "  Service Pack 4 " gives "Service Pack 4"; empty or all-space text gives "".
    return m_csd.substr(first, m_csd.find_last_not_of(' ') - first + 1);
}

}  // namespace snapwell
