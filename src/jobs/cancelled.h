#pragma once

namespace dotmold {

// The failure a job that was asked to stop ends with, whichever job it is:
// a front end tells a cancelled run from a failed one by this text.
inline constexpr const char* kCancelled = "cancelled";

}  // namespace dotmold
