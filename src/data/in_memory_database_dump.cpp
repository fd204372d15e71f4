#include "data/in_memory_database.h"

namespace Korvel::Services {

std::string InMemoryDatabase::GetStateJson() {
    throw Platform::NotImplementedException();
}

}  // namespace Korvel::Services
