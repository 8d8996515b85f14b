#pragma once

#include <memory>
#include <string>
#include <vector>

// Which files of the medium are already in a destination folder, with the
// content hashes of the destination kept in the user's cache folder between
// looks (see AlreadyImported.h for the rule).
namespace snapwell {

class Drives;
class HashCache;

class ImportedMarks {
public:
    ImportedMarks();
    ~ImportedMarks();

    // One mark per file (program paths): true when its bytes are in
    // `destinationFolder` under any name. Files that cannot be read are
    // not marked.
    std::vector<bool> Find(const Drives& drives, const std::vector<std::string>& files,
                           const std::string& destinationFolder);
    // The same look, naming for each file the copy that holds its bytes
    // (program path in `destinationFolder`); empty where there is none.
    std::vector<std::string> FindCopies(const Drives& drives, const std::vector<std::string>& files,
                                        const std::string& destinationFolder);

private:
    std::unique_ptr<HashCache> m_hashes;  // loaded at the first look
};

}  // namespace snapwell
