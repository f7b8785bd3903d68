#pragma once
#include "central/AppSeams.h"
#include "central/CentralFlags.h"
#include "savedata/SaveDataState.h"
#include "support/ResetScope.h"

namespace testing_support {

// The live settings and the data files, with the central object's words and seams.
inline void ResetSaveDataLayers() {
    ResetAppSeams();
    ResetSaveDataState();
    ResetCentralFlags();
}
using SaveDataScope = ResetScope<&ResetSaveDataLayers>;

}  // namespace testing_support
