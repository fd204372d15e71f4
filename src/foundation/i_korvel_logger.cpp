/*
 * Holds the process-wide logger in a function-local static, so the slot is constructed on first
 * use, even during another unit's static initialisation.
 */
#include "foundation/i_korvel_logger.h"

#include <utility>

namespace Korvel::Shared {

namespace {

std::shared_ptr<IKorvelLogger>& InstanceSlot() {
    static std::shared_ptr<IKorvelLogger> instance;
    return instance;
}

}  // namespace

std::shared_ptr<IKorvelLogger> IKorvelLogger::Instance() {
    return InstanceSlot();
}

void IKorvelLogger::SetInstance(std::shared_ptr<IKorvelLogger> logger) {
    InstanceSlot() = std::move(logger);
}

}  // namespace Korvel::Shared
