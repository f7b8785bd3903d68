#pragma once
#include <cstdint>

// The integer expression at the cursor (two precedence levels, left to right); the cursor is
// left on the first byte that does not continue it. Variables are read from the root list.
int32_t EvalIntExpr(const char** cursor);
// One relational operator between two operands (strings or numbers): 1 or 0.
int EvalCondition(const char** cursor);
