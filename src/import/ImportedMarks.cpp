#include "import/ImportedMarks.h"

#include <QStandardPaths>

#include "import/AlreadyImported.h"
#include "common/Paths.h"
#include "platform/Drives.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

std::string HashCacheFile()
{
    return S(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
             QStringLiteral("/snapwell/content-hashes"));
}

}  // namespace

ImportedMarks::ImportedMarks() = default;
ImportedMarks::~ImportedMarks() = default;

std::vector<bool> ImportedMarks::Find(const Drives& drives, const std::vector<std::string>& files,
                                      const std::string& destinationFolder)
{
    const std::vector<std::string> copies = FindCopies(drives, files, destinationFolder);
    std::vector<bool> marks(files.size(), false);
    for (std::size_t i = 0; i < copies.size(); ++i)
        marks[i] = !copies[i].empty();
    return marks;
}

std::vector<std::string> ImportedMarks::FindCopies(const Drives& drives, const std::vector<std::string>& files,
                                                   const std::string& destinationFolder)
{
    std::vector<std::string> marks(files.size());
    std::vector<FileFacts> medium;
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto host = drives.ToHost(files[i]);
        if (!host)
            continue;
        if (auto facts = StatFile(*host)) {
            medium.push_back(std::move(*facts));
            rows.push_back(i);
        }
    }
    const auto destination = drives.ToHost(destinationFolder);
    if (!destination || medium.empty())
        return marks;
    std::string hostFolder = *destination;
    while (hostFolder.size() > 1 && hostFolder.back() == '/')
        hostFolder.pop_back();
    if (!m_hashes)
        m_hashes = std::make_unique<HashCache>(HashCache::Load(HashCacheFile()));
    const std::vector<FileFacts> present = FilesIn(hostFolder);
    const auto found = FindImportedCopies(medium, present, *m_hashes);
    m_hashes->ForgetMissing(hostFolder, present);
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (found[k]) {
            const std::string& host = present[*found[k]].path;
            marks[rows[k]] = JoinPath(destinationFolder, host.substr(host.rfind('/') + 1));
        }
    if (m_hashes->Changed())
        m_hashes->Save(HashCacheFile());
    return marks;
}

}  // namespace snapwell
