/*
 * Keeps one replaceable callback in a function-local static, built on first use, so it can be
 * installed during static initialisation.
 */
#include "graphics/UpdateRectHook.h"

#include <utility>

namespace {
UpdateRectHandler& Handler() {
    static UpdateRectHandler handler;
    return handler;
}
}  // namespace

void SetUpdateRectHandler(UpdateRectHandler handler) { Handler() = std::move(handler); }

void PublishUpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY) {
    if (auto& h0 = Handler()) h0(dstX, dstY, w, h, srcX, srcY);
}
