/*
 * Holds one empty test that passes once the program builds.
 */
#include <gtest/gtest.h>
TEST(Sound, Builds) {}
