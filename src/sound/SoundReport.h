#pragma once
#include <string_view>

class ISoundEvents;

// Where sound messages go: the main thread shows them at once (caption and text given in
// UTF-8, shown as Shift-JIS); any other thread posts them to the main thread.
void SetSoundReportTarget(ISoundEvents* events);
void ReportSoundError(std::string_view captionUtf8, std::string_view textUtf8);
