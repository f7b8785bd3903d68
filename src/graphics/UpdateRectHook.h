#pragma once
#include <functional>

// Publishes a changed rectangle of the composed screen: w x h pixels from (srcX, srcY) of the
// picture to (dstX, dstY) of the window. In the program this is CAppBase::UpdateRect, which
// the application object installs at start-up; without a handler nothing is published.
using UpdateRectHandler = std::function<void(int dstX, int dstY, int w, int h, int srcX, int srcY)>;
void SetUpdateRectHandler(UpdateRectHandler handler);
void PublishUpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY);
