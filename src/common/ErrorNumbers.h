#pragma once

#include <string>

// The error numbers the program's messages show (stable numbers users
// can look up), and the one table from host failures to them.
namespace snapwell::err {

inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kInvalidPicture = 481;  // the picture loader rejected the file
inline constexpr int kPrinterError = 482;

// Windows socket numbers used by the mailer's messages.
inline constexpr int kSocketTimedOut = 10060;
inline constexpr int kSocketRefused = 10061;
inline constexpr int kSocketHostNotFound = 11001;

// errno -> program error number (75 for anything without a closer match).
int FromErrno(int errnoValue);

// Short English description of a program error number, for messages that
// name the reason (the import copy's failure message).
std::string Describe(int number);

}  // namespace snapwell::err
