// How an operation ends, in one vocabulary for every verb, both workers and both front ends:
// done; refused before it changed anything, with the line that says why; failed, with the
// system layer's error (the path and the system's reason) when one ended it; stopped, because
// a stop was asked for. Inside an operation, Refused and Stopped are thrown to end it, and a
// sys::Error ends it as failed; outcomeOf turns them into an Outcome where it is run.
// It stands on the core's ground floor (base/), below format/, image/ and jobs/, which all end
// operations this way.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "sys/Error.h"

namespace hxf {

enum class Ending { Done, Refused, Failed, Stopped };

// Ends an operation as refused; what() is the line that says why, as the command line
// prints it. A front end that words a refusal otherwise (a worker's status line) goes by
// reason() and subject().
class Refused : public std::runtime_error {
public:
    enum class Reason {
        Other,
        ImageInUse,   // another job holds the image; subject() is the image
        FolderInUse,  // another job writes an image in the folder; subject() is the folder
        NotRegular,   // the image is there but is no regular file; detail() says what it is
    };

    explicit Refused(const std::string& line, Reason reason = Reason::Other,
                     std::string subject = {}, std::string detail = {})
        : std::runtime_error(line),
          m_reason(reason),
          m_subject(std::move(subject)),
          m_detail(std::move(detail)) {}

    Reason reason() const { return m_reason; }
    const std::string& subject() const { return m_subject; }
    const std::string& detail() const { return m_detail; }

private:
    Reason m_reason;
    std::string m_subject;
    std::string m_detail;
};

// Ends an operation because a stop was asked for (a stop signal, or Terminate).
class Stopped : public std::exception {
public:
    const char* what() const noexcept override { return "stopped"; }
};

class Outcome {
public:
    // Done, until an operation says otherwise.
    Outcome() = default;

    static Outcome done() { return Outcome(); }
    static Outcome refused(std::string line) { return Outcome(Ending::Refused, std::move(line)); }
    // Failed through `error`.
    static Outcome failed(sys::Error error) {
        Outcome outcome(Ending::Failed, {});
        outcome.m_error.emplace(std::move(error));
        return outcome;
    }
    // Failed where no single error of the system ended it (files a job could not write,
    // an image that ends early): the operation's own lines say what failed.
    static Outcome failed() { return Outcome(Ending::Failed, {}); }
    static Outcome stopped() { return Outcome(Ending::Stopped, {}); }

    Ending ending() const { return m_ending; }
    bool isDone() const { return m_ending == Ending::Done; }
    // The refusal's line; empty for the other endings.
    const std::string& line() const { return m_line; }
    // The error that ended a failed operation, when one did.
    const std::optional<sys::Error>& error() const { return m_error; }
    // What is still to be said of it: the refusal's line or the error's message; empty when
    // it is done or stopped, or when its own lines said why it failed.
    std::string message() const { return m_error ? std::string(m_error->what()) : m_line; }

private:
    Outcome(Ending ending, std::string line) : m_ending(ending), m_line(std::move(line)) {}

    Ending m_ending = Ending::Done;
    std::string m_line;
    std::optional<sys::Error> m_error;
};

// Runs `operation` and says how it ended: Done when it returned; Refused, Stopped, or Failed
// with the error, when it threw Refused, Stopped or sys::Error. Anything else passes on.
Outcome outcomeOf(const std::function<void()>& operation);

}  // namespace hxf
