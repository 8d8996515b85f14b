#pragma once

#include <string>

// Protection of the stored passwords (line 9 of snapwell.ini, the mail
// password of connection.ini): "enc1:" + Base64(nonce + secretbox(password))
// with a per-user key in $XDG_DATA_HOME/snapwell/key (0600, created on
// first use).
namespace snapwell {

// Host path of the key file.
std::string KeyFilePath();

// Why a key file cannot be used; empty when it can (or when there is none).
// Plain words for a message: "it is empty", "other users can read it (mode 644)".
std::string KeyFileProblem();

struct ProtectOutcome {
    std::string stored;        // "enc1:..."; empty when nothing could be protected
    std::string keyReplaced;   // why the old key was replaced by a new one; empty if not
    std::string failure;       // why no key could be made (stored is then empty)
};

// Empty password -> empty text. An unusable key (empty, wrong size, wrong
// mode or owner, a link) is replaced by a new one; a key is always written
// to a temporary file first and then linked into place, so a crash never
// leaves a short key behind.
ProtectOutcome ProtectPassword(const std::string& plain);

struct UnprotectOutcome {
    enum Kind {
        Plain,          // no "enc1:" form: an older file's plain password
        Decrypted,
        NoKey,          // protected, but there is no key file
        KeyUnusable,    // protected, but the key file is refused (see `why`)
        NotDecrypted,   // damaged text, or a key that is not the one it was made with
    } kind = Plain;
    std::string plain;  // empty unless Plain or Decrypted
    std::string why;    // KeyUnusable: the key file's problem
    bool ok() const { return kind == Plain || kind == Decrypted; }
};

UnprotectOutcome UnprotectPassword(const std::string& stored);

bool IsProtected(const std::string& stored);

// The message for a stored password that could not be read back. `what`
// names the password ("FTP password"), `where` the window to type it in.
std::string PasswordLostMessage(const UnprotectOutcome& outcome, const std::string& what, const std::string& where);

// The message after a Save that had to replace the key.
std::string KeyReplacedMessage(const std::string& why);

// The message after a Save that could not store a password at all.
std::string PasswordNotStoredMessage(const std::string& what, const std::string& failure);

}  // namespace snapwell
