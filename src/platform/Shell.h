#pragma once

#include <QString>

// The desktop's opener (xdg-open through QDesktopServices): documents,
// folders, web and mailto: addresses. Fire and forget; never a shell command line.
namespace snapwell {

class Shell {
public:
    virtual ~Shell() = default;
    // A web address, a mailto: address, or a host path of a document or folder.
    // Returns false when the desktop reported a failure (callers of the
    // plain open ignore it).
    virtual bool Open(const QString& target) = 0;
    // "edit" / "play" verbs: the desktop's default application for the file.
    virtual bool OpenWithVerb(const QString& hostPath, const QString& verb) = 0;
    // The file manager on a host folder.
    virtual bool OpenFileManager(const QString& hostFolder) = 0;
};

class DesktopShell final : public Shell {
public:
    bool Open(const QString& target) override;
    bool OpenWithVerb(const QString& hostPath, const QString& verb) override;
    bool OpenFileManager(const QString& hostFolder) override;
};

}  // namespace snapwell
