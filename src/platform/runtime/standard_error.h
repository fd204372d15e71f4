#pragma once

#include <functional>
#include <string>

namespace Platform {

// The process's standard error stream, replaceable so tests can read what was written.
class StandardError {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void WriteLine(const std::string& line);
    // Installs a sink for the scope's lifetime; the previous one comes back afterwards.
    class Capture {
    public:
        explicit Capture(Sink sink);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

    private:
        Sink previous_;
    };

private:
    static Sink& CurrentSink();
};

}  // namespace Platform
