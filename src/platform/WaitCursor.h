#pragma once

// The hourglass pointer for the whole program while a long operation runs;
// the normal pointer comes back on every path (also exceptions).
namespace snapwell {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Restore the normal pointer now (before a final message); idempotent.
    void Release();
    bool active() const { return m_active; }

    // True while any WaitCursor is active (tests check the pointer is back).
    static bool AnyActive();

private:
    bool m_active = true;
};

}  // namespace snapwell
