/*
 * Keeps a pointer, so later changes to the caller's flag show through.
 */
#include "graphics/MmxFlag.h"

namespace {
const int kHasMmx = 1;
const int* g_pMmxFlag = &kHasMmx;
}  // namespace

const int* GetProcessMmxFlag() { return g_pMmxFlag; }
void SetProcessMmxFlag(const int* flag) { g_pMmxFlag = flag ? flag : &kHasMmx; }
