#pragma once

namespace dotmold {

// The project's version, e.g. "0.1.0". It lives in one generated source, so
// that a version bump rebuilds that one file.
const char* dotmoldVersion();

}  // namespace dotmold
