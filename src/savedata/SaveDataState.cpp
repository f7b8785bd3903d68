/*
 * Puts the settings and the data files' state back to start.
 */
#include "savedata/SaveDataState.h"

#include "savedata/DataFiles.h"
#include "savedata/Settings.h"

void ResetSaveDataState() {
    ResetSettings();
    ResetDataFiles();
}
