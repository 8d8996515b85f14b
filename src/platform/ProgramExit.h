#pragma once

// Ending the program at once (quit, exit without saving, tamper checks):
// no window close handler runs, nothing is saved.
namespace snapwell {

class ProgramExit {
public:
    virtual ~ProgramExit() = default;
    // Production never returns; a test double records the call and returns,
    // so callers must return right after calling it.
    virtual void EndNow(int code = 0) = 0;
};

class ProcessExit final : public ProgramExit {
public:
    void EndNow(int code = 0) override;
};

}  // namespace snapwell
