#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "import/ImportNaming.h"

class QWidget;

// What the import window's buttons and menu do with the medium's files:
// copy the selected entries under new names, copy everything, clear the
// medium. Each runs to completion and ends with its message.
namespace snapwell {

class AppContext;

struct ImportInputs {
    std::vector<ImportEntry> entries;  // the file list, in list order, with selection
    std::string listFolder;            // the folder the file list shows
    std::string destinationFolder;     // the chosen destination folder
    bool clearAfterCopy = false;
};

// "COPY!". `refreshList` rebuilds the import window's file list (clear disk).
void CopyFromFloppy(AppContext& ctx, QWidget* parent, const ImportInputs& in, const std::function<void()>& refreshList);

// Every normal, read-only and hidden file of the medium's root, names kept.
void CopyAllFiles(AppContext& ctx, QWidget* parent, const std::string& destinationFolder);

// Deletes every normal, read-only and hidden file of the medium's root
// (folders and other entries stay), then calls `refreshList`.
void ClearDisk(AppContext& ctx, const std::function<void()>& refreshList);

// The import copy of a list of files, in order: times kept, made durable
// with one sync for the whole list, an existing destination replaced (moved
// to the trash first when its bytes differ), never a partial file. A
// progress dialog shows for a file whose copy takes longer than a moment.
// Each failure is reported in a message box naming the file and the reason
// and the others go on; a copy the user cancelled is not reported.
// Returns how many files were copied.
int ImportCopies(AppContext& ctx, QWidget* parent, const std::vector<CopyStep>& steps);

}  // namespace snapwell
