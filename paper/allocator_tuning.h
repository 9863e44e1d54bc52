#pragma once

namespace tessorin::paper {

/// Lets the C library keep freed memory for the next PDF instead of returning it to the
/// system after each one: rendering a class then spends its time drawing, not in page faults.
/// Call once, at the start of a program that renders many PDFs.
void KeepFreedMemoryForRendering() noexcept;

}  // namespace tessorin::paper
