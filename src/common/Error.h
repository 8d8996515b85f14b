#pragma once

#include <exception>
#include <string>
#include <utility>
#include <variant>

// Failures travel as a small value carrying the program's error number
// (common/ErrorNumbers.h); windows turn them into messages.
namespace snapwell {

struct Error {
    int number = 0;       // 0 = success
    std::string detail;   // host reason, for logs and messages that name it

    explicit operator bool() const { return number != 0; }  // true = failed
    static Error None() { return {}; }
};

// Thrown by logic whose callers treat every failure alike and show its
// number (FitSize's overflow and division errors, for instance).
class ErrorException : public std::exception {
public:
    explicit ErrorException(int number, std::string detail = {})
        : m_error{number, std::move(detail)}, m_what("error " + std::to_string(number)) {}
    int number() const { return m_error.number; }
    const Error& error() const { return m_error; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Error m_error;
    std::string m_what;
};

// A value or an error.
template <class T>
class Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(Error e) : m_v(std::move(e)) {}

    bool ok() const { return std::holds_alternative<T>(m_v); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(m_v); }
    T& value() { return std::get<T>(m_v); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const
    {
        static const Error none{};
        return ok() ? none : std::get<Error>(m_v);
    }
    T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> m_v;
};

}  // namespace snapwell
