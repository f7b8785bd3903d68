#pragma once

// Fills g_pConsts with the named integer constants, in their declaration order (start-up).
void DeclareNamedConstants();
