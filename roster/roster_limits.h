#pragma once

#include <QtGlobal>

namespace tessorin::roster {

/// Bounds that keep a mistaken file (a photo, a whole database) from being read as a class.
inline constexpr qint64 kMaxFileBytes = 10LL << 20;
inline constexpr qint64 kMaxUnpackedBytes = 50LL << 20;  // all parts of an .xlsx, unpacked
inline constexpr int kMaxPupils = 10000;

}  // namespace tessorin::roster
