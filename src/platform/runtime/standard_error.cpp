/*
 * Sends each line to the installed sink, or to stderr with a newline and a flush when none is set.
 */
#include "platform/runtime/standard_error.h"

#include <cstdio>
#include <utility>

namespace Platform {

StandardError::Sink& StandardError::CurrentSink() {
    static Sink sink;
    return sink;
}

void StandardError::WriteLine(const std::string& line) {
    if (const Sink& sink = CurrentSink()) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Nested captures must end in reverse order, or an outdated sink is restored.
StandardError::Capture::Capture(Sink sink) : previous_(std::exchange(CurrentSink(), std::move(sink))) {}
StandardError::Capture::~Capture() { CurrentSink() = std::move(previous_); }

}  // namespace Platform
