#pragma once

#include <string>
#include <string_view>
#include <utility>

// The two kinds of path the program handles, as types so that the compiler
// tells them apart: the program's own form ("C:\Pics\a.jpg"), which windows,
// settings and the core speak, and the host's ("/home/ann/Pics/a.jpg"), which
// only the platform layer opens. platform/Drives is the one crossing point.
namespace snapwell {

// A program path. Made implicitly from text: program paths are the text the
// core and the windows pass around.
class ProgramPath {
public:
    ProgramPath() = default;
    ProgramPath(std::string path) : m_path(std::move(path)) {}
    ProgramPath(const char* path) : m_path(path) {}
    const std::string& str() const { return m_path; }
    operator const std::string&() const { return m_path; }
    bool empty() const { return m_path.empty(); }
    friend bool operator==(const ProgramPath&, const ProgramPath&) = default;

private:
    std::string m_path;
};

// A host path. Never made from text by accident: a ProgramPath or a string
// does not turn into one, and it does not turn into text but through str().
class HostPath {
public:
    HostPath() = default;
    explicit HostPath(std::string path) : m_path(std::move(path)) {}
    const std::string& str() const { return m_path; }
    const char* c_str() const { return m_path.c_str(); }
    bool empty() const { return m_path.empty(); }
    // "/a/b" / "c.jpg" -> "/a/b/c.jpg" (one "/" between).
    HostPath operator/(std::string_view name) const
    {
        std::string joined = m_path;
        if (joined.empty() || joined.back() != '/')
            joined += '/';
        joined += name;
        return HostPath(std::move(joined));
    }
    friend bool operator==(const HostPath&, const HostPath&) = default;
    friend bool operator<(const HostPath& a, const HostPath& b) { return a.m_path < b.m_path; }

private:
    std::string m_path;
};

}  // namespace snapwell
