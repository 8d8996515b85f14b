/*
 * Maps errno values to the program's error numbers, and maps those numbers to short English
 * descriptions. Windows and logs use these two tables to report host failures.
 */
#include "common/ErrorNumbers.h"

#include <cerrno>

namespace snapwell::err {

int FromErrno(int e)
{
    switch (e) {
    // Zero stays zero, which is the success value of Error.
    case 0: return 0;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    // A folder that is not empty is reported as an existing file (58), the same as a name already
    // taken.
    case EEXIST:
    case ENOTEMPTY: return kFileExists;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EIO: return kDeviceIo;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDeviceUnavailable;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return kBadFileName;
    // These give 75, the same number as the default case.
    case EISDIR:
    case EBUSY:
    case EXDEV:
    case EMLINK:
    case ELOOP: return kPathFileAccess;
    default: return kPathFileAccess;
    }
}

std::string Describe(int number)
{
    switch (number) {
    case kInvalidCall: return "Invalid procedure call";
    case kOverflow: return "Overflow";
    case kDivisionByZero: return "Division by zero";
    case kTypeMismatch: return "Type mismatch";
    case kBadFileName: return "Bad file name or number";
    case kFileNotFound: return "File not found";
    case kDeviceIo: return "Device I/O error";
    case kFileExists: return "File already exists";
    case kDiskFull: return "Disk full";
    case kDeviceUnavailable: return "Device unavailable";
    case kPermissionDenied: return "Permission denied";
    case kDiskNotReady: return "Disk not ready";
    case kPathFileAccess: return "Path/File access error";
    case kPathNotFound: return "Path not found";
    case kInvalidPicture: return "Invalid picture";
    case kPrinterError: return "Printer error";
    case kSocketTimedOut: return "Connection timed out";
    case kSocketRefused: return "Connection refused";
    case kSocketHostNotFound: return "Host not found";
    // Numbers without a text fall back to "Error N", so 99 gives "Error 99". Every nonzero result
    // of FromErrno has a text of its own.
    default: return "Error " + std::to_string(number);
    }
}

}  // namespace snapwell::err
