#pragma once

#include "monetization/i_acquisition_data_service.h"

namespace Testing {

// Install attribution that answers a set record at once.
class FakeAcquisitionDataService : public Korvel::Services::IAcquisitionDataService {
public:
    Korvel::Models::AcquisitionSourceModel Answer = Korvel::Models::AcquisitionSourceModel::Organic();
    int Calls = 0;

    Platform::Task<Korvel::Models::AcquisitionSourceModel> SynchronizeWithServers(Platform::CancellationToken) override {
        ++Calls;
        return Platform::FromResult(Answer);
    }
};

}  // namespace Testing
