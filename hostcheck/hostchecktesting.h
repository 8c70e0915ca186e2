#pragma once

// Test hooks of the host check. Only tests and benchmarks include this header.

#include <QString>

namespace hostcheck {

// Points ReadHostReport() at a folder holding proc/ and sys/ trees; an empty path gives
// the real root back.
void SetHostRootOverride(const QString &root);

} // namespace hostcheck
