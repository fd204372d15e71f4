#pragma once

#include <memory>
#include <string>

#include "foundation/i_korvel_logger.h"

namespace Korvel::Services::Engine {

// The logger over the engine log: Debug and Message to the information channel, Warning and Error
// to their own channels.
class KorvelLogger final : public Korvel::Shared::IKorvelLogger {
    class Passkey {
        explicit Passkey() = default;
        friend class KorvelLogger;
    };

public:
    // Creates a logger and makes it IKorvelLogger::Instance (the most recent one wins).
    static std::shared_ptr<KorvelLogger> Create();
    explicit KorvelLogger(Passkey) {}

    void Log(Korvel::Shared::LoggingLevel level, const Platform::String& message,
             const Platform::String& caller = {}) override;
    void LogColor(Korvel::Shared::LoggingLevel level, const Platform::String& message,
                  const Platform::String& color, const Platform::String& caller = {}) override;
    void LogObjectJson(Korvel::Shared::LoggingLevel level, const std::string& json,
                       const Platform::String& caller = {}) override;

    // "[caller]: message"
    static std::string BuildLine(const Platform::String& message, const Platform::String& caller);
    // "<color=" + color + ">[caller]: message</color>"
    static std::string BuildColorLine(const Platform::String& message, const Platform::String& color,
                                      const Platform::String& caller);
};

}  // namespace Korvel::Services::Engine
